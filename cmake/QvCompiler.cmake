# Compiler flags, sanitizers and the compiler cache for every target of the tree.

find_program(QV_CCACHE ccache)
if(QV_CCACHE)
    # The source root as base directory turns absolute paths into relative ones,
    # so a fresh clone in another folder still hits the cache.
    set(_launcher ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true ${QV_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

add_compile_options(-Wall -Wextra)
if(QV_WERROR)
    add_compile_options(-Werror)
endif()

if(QV_SANITIZE)
    add_compile_options(-fsanitize=${QV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${QV_SANITIZE})
endif()

if(QV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QV_FUZZ needs clang")
endif()
if(QV_FUZZ)
    # Coverage feedback from the libraries under test, not only from the fuzz targets.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
