# The Debian package (`cpack -G DEB` in a build folder; scripts/package.sh does it all). It
# holds what `cmake --install` installs, under /usr. Its dependencies are the runtime packages
# of the libraries the programs link against, as dpkg-shlibdeps finds them (Qt's X11 platform
# plugin comes with libqt6gui6).
set(CPACK_PACKAGE_NAME dirurar)
set(CPACK_PACKAGE_VENDOR "The Dirurar developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fittings ordering for window and door makers")
set(CPACK_PACKAGE_DESCRIPTION
    "Dirurar works out every fitting part a window or door needs from the fittings maker's
master data, prices the parts from the price list with discounts and an exchange rate, and
turns them into an order that is printed, exported to a spreadsheet, mailed, saved under a
customer or taken out of stock. The user interface is Hungarian. The package also holds atiras,
which replaces one field value throughout a table of the installation, and the command-line
tools dirurar-setup, dirurar-calc and dirurar-xls.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(DIRURAR_PACKAGE_MAINTAINER "The Dirurar developers <dirurar@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DIRURAR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs in Hungarian; a native window on Wayland desktops; opening exported
# workbooks and the browser
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc")

include(CPack)
