# Helpers that tests, benchmarks and fuzz targets use to register themselves.
#
# Every test executable belongs to the aggregate target 'all_tests'; those labelled
# 'tsan' also belong to 'tsan_tests', which is all the ThreadSanitizer tree builds.
# Fuzz targets belong to 'fuzzers' and only exist in the clang fuzz tree (QV_FUZZ).

include_guard(GLOBAL)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QV_PYTHON ${Python3_EXECUTABLE})

if(NOT TARGET all_tests)
    add_custom_target(all_tests)
    add_custom_target(tsan_tests)
    add_custom_target(fuzzers)
    add_custom_target(benchmarks)
endif()

# qv_add_test(NAME SOURCES src... [LIBS lib...] [LABELS l...] [PEERS peer...]
#             [SIMS sim...] [RESOURCE_LOCK lock...] [TIMEOUT seconds] [NO_GTEST_MAIN])
# One executable, one CTest test. PEERS names test-server instances declared with
# ua_peer_fixture(); the test then finds each URL file through the environment
# variable QV_PEER_<NAME>_URL_FILE (name upper-cased). SIMS likewise names
# simulator instances of tavrin_sim_fixture(), found through QV_SIM_<NAME>_URL_FILE.
function(qv_add_test name)
    cmake_parse_arguments(T "NO_GTEST_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS;PEERS;SIMS;RESOURCE_LOCK" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_NO_GTEST_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${T_LIBS})
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
    if(T_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
    foreach(peer IN LISTS T_PEERS)
        ua_peer_require(${name} ${peer})
    endforeach()
    foreach(sim IN LISTS T_SIMS)
        tavrin_sim_require(${name} ${sim})
    endforeach()
    add_dependencies(all_tests ${name})
    if("tsan" IN_LIST T_LABELS)
        add_dependencies(tsan_tests ${name})
    endif()
endfunction()

# qv_add_benchmark(NAME SOURCES src... [LIBS lib...])
# Built with the tree, run only by script/bench.
function(qv_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${B_LIBS})
    add_dependencies(benchmarks ${name})
    set_property(GLOBAL APPEND PROPERTY QV_BENCHMARKS "$<TARGET_FILE:${name}>")
endfunction()

# qv_add_fuzzer(NAME SOURCES src... [LIBS lib...] CORPUS dir)
# In the fuzz tree: a libFuzzer executable plus a CTest test (label 'fuzz') that
# replays the committed seed corpus once. Elsewhere: nothing.
function(qv_add_fuzzer name)
    cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(NOT QV_FUZZ)
        return()
    endif()
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    add_dependencies(fuzzers ${name})
    add_test(NAME ${name} COMMAND ${name} -runs=0 -rss_limit_mb=2048 ${F_CORPUS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
    set_property(GLOBAL APPEND PROPERTY QV_FUZZERS "$<TARGET_FILE:${name}>|${F_CORPUS}")
endfunction()

# qv_header_check(NAME LIBRARY target INCLUDE_DIRS dir... [LANGUAGES c cpp])
# Every header below each include folder compiles alone, as it is included
# (<lib/name.h>): one translation unit per header and language, built with the
# test targets against LIBRARY and what it passes on publicly, nothing more. So a
# public header that leans on an include it does not make, or on a private include
# folder of its library, fails the build. LANGUAGES defaults to cpp.
function(qv_header_check name)
    cmake_parse_arguments(H "" "LIBRARY" "INCLUDE_DIRS;LANGUAGES" ${ARGN})
    if(NOT H_LANGUAGES)
        set(H_LANGUAGES cpp)
    endif()
    set(sources)
    foreach(dir IN LISTS H_INCLUDE_DIRS)
        file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.h)
        foreach(header IN LISTS headers)
            string(MAKE_C_IDENTIFIER ${header} id)
            foreach(ext IN LISTS H_LANGUAGES)
                set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}/${id}.${ext})
                file(CONFIGURE OUTPUT ${file} CONTENT "#include <${header}>\n")
                list(APPEND sources ${file})
            endforeach()
        endforeach()
    endforeach()
    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PRIVATE ${H_LIBRARY})
    add_dependencies(all_tests ${name})
endfunction()

# ua_peer_fixture(NAME [option...])
# One named node-opcua test-server instance on a free loopback port. Its setup test
# starts it detached and writes <build>/peers/NAME.url and NAME.pid; its cleanup test
# stops it. Options are passed to server.js as they stand.
function(ua_peer_fixture name)
    set(dir ${CMAKE_BINARY_DIR}/peers)
    set(peers_src ${CMAKE_SOURCE_DIR}/tests/peers)
    add_test(NAME ua_peer_${name}_start
        COMMAND ${QV_PYTHON} ${peers_src}/peerctl.py start
            --name ${name} --dir ${dir} --script ${peers_src}/opcua-server/server.js -- ${ARGN})
    add_test(NAME ua_peer_${name}_stop
        COMMAND ${QV_PYTHON} ${peers_src}/peerctl.py stop --name ${name} --dir ${dir})
    set_tests_properties(ua_peer_${name}_start PROPERTIES
        FIXTURES_SETUP ua_peer_${name} LABELS peer TIMEOUT 60)
    set_tests_properties(ua_peer_${name}_stop PROPERTIES
        FIXTURES_CLEANUP ua_peer_${name} LABELS peer TIMEOUT 30)
endfunction()

# tavrin_sim_fixture(NAME [option...])
# One named controller-simulator instance (the ctlsim program) on a free loopback port,
# started and stopped like the test-server instances; its URL file holds host:port.
# Options are passed to ctlsim as they stand.
function(tavrin_sim_fixture name)
    set(dir ${CMAKE_BINARY_DIR}/peers)
    set(peers_src ${CMAKE_SOURCE_DIR}/tests/peers)
    add_test(NAME tavrin_sim_${name}_start
        COMMAND ${QV_PYTHON} ${peers_src}/peerctl.py start
            --name ${name} --dir ${dir} --exec $<TARGET_FILE:ctlsim> -- ${ARGN})
    add_test(NAME tavrin_sim_${name}_stop
        COMMAND ${QV_PYTHON} ${peers_src}/peerctl.py stop --name ${name} --dir ${dir})
    set_tests_properties(tavrin_sim_${name}_start PROPERTIES
        FIXTURES_SETUP tavrin_sim_${name} LABELS peer TIMEOUT 60)
    set_tests_properties(tavrin_sim_${name}_stop PROPERTIES
        FIXTURES_CLEANUP tavrin_sim_${name} LABELS peer TIMEOUT 30)
endfunction()

function(tavrin_sim_require test name)
    string(TOUPPER ${name} upper)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED tavrin_sim_${name})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        QV_SIM_${upper}_URL_FILE=${CMAKE_BINARY_DIR}/peers/${name}.url)
endfunction()

function(ua_peer_require test name)
    string(TOUPPER ${name} upper)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ua_peer_${name})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        QV_PEER_${upper}_URL_FILE=${CMAKE_BINARY_DIR}/peers/${name}.url)
endfunction()

# Writes benchmarks.txt and fuzzers.txt into the build tree for script/bench and
# script/fuzz; called once at the end of the top-level CMakeLists.
function(qv_write_target_lists)
    get_property(benches GLOBAL PROPERTY QV_BENCHMARKS)
    get_property(fuzzers GLOBAL PROPERTY QV_FUZZERS)
    string(REPLACE ";" "\n" benches "${benches}")
    string(REPLACE ";" "\n" fuzzers "${fuzzers}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/benchmarks.txt CONTENT "${benches}\n")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${fuzzers}\n")
endfunction()
