# 'cpack -G DEB' in a built tree: one Debian package of the program and the library, its
# dependencies found from what they link (dpkg-shlibdeps) plus the Qt plug-ins they load.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenvale)
set(CPACK_PACKAGE_VENDOR Tarrowind)
set(CPACK_PACKAGE_CONTACT "Tarrowind <support@tarrowind.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.tarrowind.example")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "OPC UA client and controller driver library")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quenvale connects to OPC UA servers: it browses their address space,\n"
    "reads, writes and monitors their data, shows events, history and\n"
    "diagnostics, and manages certificates. The package also holds the Tavrin\n"
    "controller driver library with its C header and pkg-config file.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The library's shlibs entry, and ldconfig through dpkg's trigger rather than maintainer
# scripts.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/applications/quenvale/install/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The help engine reads its collection through Qt's SQLite driver, a plug-in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite")
set(CPACK_STRIP_FILES ON)
include(CPack)
