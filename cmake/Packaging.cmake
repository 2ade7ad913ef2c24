# The Debian package, made by CPack in a release build folder: `cpack -G DEB`
# (scripts/package.sh builds and packs in one go). It holds what `cmake --install` lays
# out, under /usr, plus the copyright file and changelog Debian wants beside the docs.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(QUORVALE_MAINTAINER "Quorvale developers <maintainers@quorvale.invalid>"
  CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${QUORVALE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "unit conversion practice for primary-school pupils")
set(CPACK_PACKAGE_DESCRIPTION [[
Quorvale gives primary-school pupils test papers on converting units of
money, length, area, volume and weight. Each paper holds twenty new
questions; the pupil types the answers, hands the paper in and sees the
score, the wrong questions in red and a word of encouragement.
A parent or teacher can set an answer-time limit, background pictures and
music. The program and its help are in Chinese.]])
set(CPACK_STRIP_FILES ON)

# quorvale_<version>_amd64.deb: no Debian revision, the project's version is the package's.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time that no linked library names: the media backend's
# codecs for the tune, the faces the papers are drawn in, Qt's own Chinese texts, and the
# SQLite driver of the score history, and the PostgreSQL driver of the school's server
# (the classroom and its tool quorvale-classroom).
set(QUORVALE_RUNTIME_PACKAGES
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-arphic-uming fonts-arphic-gkai00mp fonts-wqy-microhei
  qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql)
list(JOIN QUORVALE_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# help.chm goes to a CHM viewer through xdg-open; without one the built-in help opens.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xchm)

# The copyright file and changelog belong to the package alone, not to an install made
# with `cmake --install`: they go in a component of their own that only CPack asks for.
set(QUORVALE_DEB_DOCS ${PROJECT_BINARY_DIR}/debian-docs)
string(TIMESTAMP QUORVALE_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC) # SOURCE_DATE_EPOCH wins
configure_file(${PROJECT_SOURCE_DIR}/res/changelog.in ${QUORVALE_DEB_DOCS}/changelog @ONLY)
# gzip -n: no name or time in the header, so the same changelog gives the same bytes.
execute_process(COMMAND gzip -9nf ${QUORVALE_DEB_DOCS}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/res/copyright ${QUORVALE_DEB_DOCS}/changelog.gz
  DESTINATION share/doc/quorvale COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
  ${PROJECT_BINARY_DIR} ${PROJECT_NAME} ALL /
  ${PROJECT_BINARY_DIR} ${PROJECT_NAME} debian /)

include(CPack)
