# The Debian package (cpack -G DEB, see scripts/package): the installed
# files of data/CMakeLists.txt under /usr, dependencies computed from the
# binaries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME tarvelo)
set(CPACK_PACKAGE_VENDOR "Tarvelo authors")
set(CPACK_PACKAGE_CONTACT "Tarvelo authors <${TARVELO_MAIL}>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${TARVELO_HOME})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# At run time the window uses Qt's own Russian texts (the standard dialogs
# stay English without them) and xdg-open (F1, the About box's links); the
# completion of tarvelo-calc needs bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
# The first line is the synopsis, the rest the long description; CPack
# indents it and marks the empty line for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"calculator for inductance coils
Tarvelo designs multi-layer and single-layer inductance coils. Its window,
in Russian, has pages that recalculate as you type: the optimal
multi-layer coil of Brooks proportions for a required inductance, wire and
load resistance; the number of turns a given former needs; the turns and
inductance of a given multi-layer winding; the inductance of a
single-layer coil; and flat spirals of wire and on circuit boards. Insulation thickness and winding density can be set,
the inputs are kept between runs and in named files, and the window can be
printed.

The command tarvelo-calc runs the same calculations for scripts.")
include(CPack)
