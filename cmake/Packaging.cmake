# SPDX-License-Identifier: MIT
# Two Debian packages from the install components, made by `cpack -G DEB` in the build folder:
# ordalo (the window) and ordalo-cli (the terminal program, which needs no Qt). Each package's
# copyright and changelog are installed by dist/CMakeLists.txt.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ordalo)
set(CPACK_PACKAGE_VENDOR "The Ordalo developers")
set(CPACK_PACKAGE_CONTACT "The Ordalo developers <${ORDALO_PUBLISHER_MAIL}>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackagePermissions.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ordalo-cli)
if(ORDALO_BUILD_GUI)
  list(PREPEND CPACK_COMPONENTS_ALL ordalo)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE ordalo)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${ORDALO_PUBLISHER_HOST}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# No double quotes in the texts: CPack's own configuration file would split them into a list.
set(ordalo_deb_about "Ordalo moves every *.mp3 file lying directly in the folder you name into a
sub-folder: named after the text before the first dash of the file name (so
Abba - Waterloo.mp3 goes to Abba/), after the artist in the file's ID3 tags,
or after its album. It reads the ID3v2 tag at the start of the file first
(versions 2.2 to 2.4, as today's taggers write it), then the ID3v1 tag at its
end. It never overwrites a file and never moves anything outside that folder.
It speaks German, and English under an English or any other locale.")

set(CPACK_DEBIAN_ORDALO_PACKAGE_NAME ordalo)
set(CPACK_DEBIAN_ORDALO_DESCRIPTION "sort MP3 files into sub-folders by artist or album
${ordalo_deb_about}

This package holds the window: pick the folder and the way of naming, answer
two questions, and a summary tells how many files were sorted and lists those
that stayed. The window's menu shows a dry run and takes the last sort back.")
# The window is laid out for the metrics of Liberation Sans; a wider font cuts captions off. Qt's
# own texts (the folder picker's) come in German from Qt's translations.
set(CPACK_DEBIAN_ORDALO_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n")
# Without a desktop the window points to the terminal program; it does not need it otherwise (its
# own menu takes a run back).
set(CPACK_DEBIAN_ORDALO_PACKAGE_SUGGESTS ordalo-cli)

set(CPACK_DEBIAN_ORDALO-CLI_PACKAGE_NAME ordalo-cli)
set(CPACK_DEBIAN_ORDALO-CLI_DESCRIPTION "sort MP3 files into sub-folders, on the terminal
${ordalo_deb_about}

This package holds ordalo-cli, the same sort on a terminal or in scripts, for
servers without a desktop: it asks the same questions (or takes --yes), shows
where each file would go with --dry-run, and needs no graphics libraries.")

include(CPack)
