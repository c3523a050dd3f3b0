# The Debian package of Velmora, built with CPack from an installed tree:
#   cmake --preset release && cmake --build --preset release
#   cd build/release && cpack        -> velmora_<version>_amd64.deb
# scripts/package does exactly this. The package holds what `cmake --install`
# installs: Velmora, velmora-cli, the desktop entry and the icons.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velmora")
set(CPACK_PACKAGE_VENDOR "Tarnwick")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Orders the JPEG pictures of several cameras by capture time")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora turns the JPEG pictures of an event, taken with several cameras, into one
chronological sequence of files. It reads each picture's EXIF capture time, lets
the user fix a camera's wrong clock, shows EXIF data and thumbnails, and exports
copies named prefix + running number into one folder or one folder per day.
velmora-cli does the same from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

# velmora_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarnwick <velmora@tarnwick.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
# The Qt 6 runtime libraries are found by dpkg-shlibdeps (package dpkg-dev).
# The platform plugins (xcb, wayland) are loaded at run time, so dpkg-shlibdeps
# cannot see them: without qt6-qpa-plugins Velmora cannot open a window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")

include(CPack)
