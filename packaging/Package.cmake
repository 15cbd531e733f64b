# The Debian package, made by CPack (`cpack -G DEB`, see scripts/package.sh) from the same
# install rules as `cmake --install`, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${REROV_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "REROV")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator for REROV keyboards, mice, mouse pads and headsets")
# Lines of at most 80 characters, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop configurator for the REROV ER60 EVER RGB keyboard (by cable or\n"
    "through its 2.4 GHz receiver) and its family: a mouse, a lit mouse pad and\n"
    "a headset. It edits key assignments, lighting, macros and profiles, writes\n"
    "them to the device and keeps them as files. rerovctl does the same from the\n"
    "command line; rerovctl doctor tells what the computer lacks for the program.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${REROV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies: the libraries the programs link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# udevadm reloads the rules; a sound server feeds the music lighting; Wayland desktops
# need Qt's Wayland platform plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev, pipewire-pulse | pulseaudio, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/packaging/linux/postinst;${PROJECT_SOURCE_DIR}/packaging/linux/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE OFF)
# `cmake --install` and CPack install what is built; scripts/package.sh builds only the
# programs and data the package holds, not every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
include(CPack)
