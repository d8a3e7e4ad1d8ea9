# Qwt 6 for Qt 5 (Debian's libqwt-qt5-dev): headers under qwt/, library qwt-qt5.
# Defines the imported target Qwt::Qwt; find_package(Qwt REQUIRED) stops the
# configure when either part is missing. The target is global: static plug-ins
# hand it on to the program and the tests in other folders.
include(FindPackageHandleStandardArgs)

find_path(QWT_INCLUDE_DIR qwt_plot.h PATH_SUFFIXES qwt qwt-qt5 qwt6)
find_library(QWT_LIBRARY NAMES qwt-qt5 qwt6-qt5)
if(QWT_INCLUDE_DIR AND EXISTS ${QWT_INCLUDE_DIR}/qwt_global.h)
    file(STRINGS ${QWT_INCLUDE_DIR}/qwt_global.h qwt_version_line REGEX "#define QWT_VERSION_STR")
    string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" Qwt_VERSION "${qwt_version_line}")
endif()
find_package_handle_standard_args(Qwt REQUIRED_VARS QWT_LIBRARY QWT_INCLUDE_DIR VERSION_VAR Qwt_VERSION)

if(Qwt_FOUND AND NOT TARGET Qwt::Qwt)
    find_package(Qt5 REQUIRED COMPONENTS Widgets)
    add_library(Qwt::Qwt UNKNOWN IMPORTED GLOBAL)
    # Imported include folders count as system ones: Qwt's headers do not stop a
    # build that treats our own warnings as errors.
    set_target_properties(Qwt::Qwt PROPERTIES IMPORTED_LOCATION ${QWT_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${QWT_INCLUDE_DIR} INTERFACE_LINK_LIBRARIES Qt5::Widgets)
endif()
mark_as_advanced(QWT_INCLUDE_DIR QWT_LIBRARY)
