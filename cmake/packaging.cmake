# Installation beyond the two programs, and the Debian package:
#   cmake --build build && (cd build && cpack -G DEB)
# gives kraneol_<version>_<arch>.deb with kraneol, kraneol-batch, the desktop entry and the icon.
include(GNUInstallDirs)

if(UNIX AND NOT APPLE AND KRANEOL_BUILD_GUI)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/kraneol.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/kraneol.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_PACKAGE_NAME kraneol)
set(CPACK_PACKAGE_VENDOR "Kraneol")
set(CPACK_PACKAGE_CONTACT "Kraneol developers <kraneol@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "daily variation correction of a magnetic survey from its line crossings")
set(CPACK_PACKAGE_DESCRIPTION
    "Kraneol keeps the crossings of a magnetic survey's control lines with its survey lines in a
dBASE table, computes the differences at the crossings and derives hourly corrections for the
daily variation of the field by the indirect method, with a report of the survey's accuracy
before and after the correction. The window program is kraneol; kraneol-batch runs the same
commands from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/kraneol")
# The libraries the programs link come from dpkg-shlibdeps; the Qt platform plugins (the window
# on X11 or Wayland, kraneol-batch's drawing without a display) are loaded at run time, so they
# are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KRANEOL_BUILD_GUI)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
include(CPack)
