# Compiler flags, sanitizers and the compiler cache for every target of the tree.

find_program(QV_CCACHE ccache)
if(QV_CCACHE)
    # The source root as base directory turns absolute paths into relative ones,
    # so a fresh clone in another folder still hits the cache.
    # The sloppiness lets it cache compiles that use a precompiled header, which
    # is always newer than the sources and carries its own macro definitions.
    # Its inode cache keeps the hash of a file it has read by the file's inode and
    # times: without it every compile read its precompiled header again (100-160 MB),
    # and a test file took 1.15 s through the cache where the compiler alone takes
    # 0.83 s; with it, 0.81 s.
    set(_launcher ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_INODECACHE=true
        ${QV_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# A faster linker where the machine has one: linking some hundreds of sanitizer
# test executables is a large share of a cold build. QV_LINKER=auto takes mold,
# then lld; a named linker the machine lacks falls back to the default with a note.
set(QV_LINKER auto CACHE STRING "Linker: auto (mold, then lld, else the default), mold, lld or default")
set_property(CACHE QV_LINKER PROPERTY STRINGS auto mold lld default)
if(QV_LINKER STREQUAL "auto")
    set(_candidates mold lld)
elseif(QV_LINKER STREQUAL "default")
    set(_candidates)
else()
    set(_candidates ${QV_LINKER})
endif()
set(QV_LINKER_USED default)
include(CheckLinkerFlag)
foreach(_ld IN LISTS _candidates)
    check_linker_flag(CXX -fuse-ld=${_ld} QV_HAVE_LD_${_ld})
    if(QV_HAVE_LD_${_ld})
        add_link_options(-fuse-ld=${_ld})
        set(QV_LINKER_USED ${_ld})
        break()
    endif()
endforeach()
if(QV_LINKER_USED STREQUAL "default" AND _candidates)
    message(STATUS "Linker: none of '${_candidates}' works here; using the compiler's default linker")
else()
    message(STATUS "Linker: ${QV_LINKER_USED}")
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

# Precompiled headers: Qt's for the program's core and its plug-ins, GoogleTest's
# (and Qt's) for the tests; parsing them was most of each such file's compile.
option(QV_PCH "Precompile the headers that most files include" ON)
# The Qt headers that most of the program's and its tests' files include; whole
# modules would make a precompiled header three times the size, slower to load.
set(QV_QT_PCH_HEADERS
    <QtCore/QAbstractItemModel> <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDebug>
    <QtCore/QDir> <QtCore/QFile> <QtCore/QHash> <QtCore/QList> <QtCore/QMap> <QtCore/QObject>
    <QtCore/QPointer> <QtCore/QSettings> <QtCore/QString> <QtCore/QStringList>
    <QtCore/QTimer> <QtCore/QVariant> <QtCore/QVector>
    <QtGui/QIcon> <QtGui/QStandardItemModel>
    <QtWidgets/QAction> <QtWidgets/QApplication> <QtWidgets/QCheckBox> <QtWidgets/QComboBox>
    <QtWidgets/QDialog> <QtWidgets/QDialogButtonBox> <QtWidgets/QHeaderView>
    <QtWidgets/QLabel> <QtWidgets/QLayout> <QtWidgets/QLineEdit> <QtWidgets/QMenu>
    <QtWidgets/QMessageBox> <QtWidgets/QPushButton> <QtWidgets/QSpinBox>
    <QtWidgets/QStyledItemDelegate> <QtWidgets/QTableView> <QtWidgets/QToolButton>
    <QtWidgets/QTreeView> <QtWidgets/QWidget>)

# Unity builds for the libraries, plug-ins and programs: each target compiles its files
# in batches of QV_UNITY_BATCH as one unit, so the headers and the templates that they
# share are compiled once a batch. Names local to a file (static, anonymous namespace)
# share the batch's unit, so the files of one target keep such names apart.
set(QV_UNITY_BATCH 8 CACHE STRING "Library and program files per unity unit; 0 builds each file alone")
# GCC takes the files a unit includes for headers and warns about a type of an anonymous
# namespace in a class of the library, which in a source file it rightly never does.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options("$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>")
endif()
