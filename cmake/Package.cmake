# The Debian package: `cpack -G DEB` in a build directory makes tavimar_<version>_<arch>.deb
# from what `cmake --install` installs, under /usr. The library dependencies are worked out
# by dpkg-shlibdeps from the binary; fonts-liberation comes on top, as the printed sheet's
# layout is measured in its faces (without them "Opponent:" runs into its value).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavimar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavimar Software")
set(CPACK_PACKAGE_CONTACT "Tavimar Software <support@tavimar.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps, prints and looks up a volleyball team's match rosters")
# One line of the package description a line of the control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tavimar keeps a volleyball team's match rosters: for every match the roster"
  "name, opponent, date, match score, win or loss, the score of each game, and"
  "which player takes which court position in each of five games. All rosters"
  "of one team live in one team file, which the file manager opens with Tavimar."
  "Rosters are printed one sheet each through a preview.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tavimar.example/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
# The MIME database, desktop entry cache and icon cache are refreshed by the triggers of the
# packages that own them, so the package brings no scripts of its own.

include(CPack)
