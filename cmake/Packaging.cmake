# Installing the program like a desktop app (`cmake --install`), and its Debian
# package (CPack, driven by scripts/package).
include(GNUInstallDirs)

# The name the desktop shows: the window's title (src/screens/shell/KiveloApp.qml).
set(KIVELO_DISPLAY_NAME "Ombrine Desktop")
set(KIVELO_SUMMARY "Watch movies and TV shows")
# Qt names the window's class (WM_CLASS) after the application name main.cpp
# gives; the desktop entry names the same class so the desktop can tell which
# window belongs to the entry.
set(KIVELO_WM_CLASS "Kivelo")
# The icon's bitmaps are drawn from assets/icons/kivelo.svg by scripts/make-icons.
set(KIVELO_ICON_SIZES 16 32 48 64 128 256 512)
set(KIVELO_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kivelo)

# The date of this release in the metainfo: the day of the build, or the day
# SOURCE_DATE_EPOCH names (scripts/package takes the last commit's).
string(TIMESTAMP KIVELO_RELEASE_DATE "%Y-%m-%d" UTC)

# The support addresses are endpoint settings and go into XML text.
function(kivelo_xml_text out value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
kivelo_xml_text(KIVELO_SUPPORT_SITE_URL_XML "${KIVELO_SUPPORT_SITE_URL}")
kivelo_xml_text(KIVELO_SUPPORT_EMAIL_XML "${KIVELO_SUPPORT_EMAIL}")

set(_packaging ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/kivelo.desktop.in
  ${_packaging}/${KIVELO_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/kivelo.metainfo.xml.in
  ${_packaging}/${KIVELO_APP_ID}.metainfo.xml @ONLY)

# Everything else the program needs (QML, images, typefaces) is compiled in.
install(TARGETS kivelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_packaging}/${KIVELO_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/${KIVELO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/kivelo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${KIVELO_APP_ID}.svg)
foreach(size IN LISTS KIVELO_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/kivelo-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${KIVELO_APP_ID}.png)
endforeach()
# The typefaces are compiled into the program; their licences go with it.
file(GLOB KIVELO_FONT_NOTICES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/fonts/*.txt)
install(FILES ${KIVELO_FONT_NOTICES} DESTINATION ${KIVELO_DOC_DIR}/fonts)

# --- The Debian package ------------------------------------------------------
# Libraries the program links come from the program itself (dpkg-shlibdeps).
# What it loads only at run time, dpkg-shlibdeps cannot see, so it is named
# here: the QML modules the views import (Qt loads their plugins when the
# first view is read) and libmpv, which the player opens when the first video
# item needs it (src/player/mpv_library.cpp). The check of the installed files
# (tests/package) compares the modules with the views' imports.
set(KIVELO_RUNTIME_PACKAGES
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-layouts
  qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qt5compat-graphicaleffects
  libmpv2)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivelo)
set(CPACK_PACKAGE_VENDOR "Kivelo")
# The build number makes each build of one version a newer package.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}+${KIVELO_BUILD_NUMBER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KIVELO_DISPLAY_NAME}: ${KIVELO_SUMMARY}")
# Lines of the package's long description, as package managers show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Kivelo is a desktop client for watching movies and TV shows. Browse a"
  "catalogue by section, genre and category, search it, read a title's"
  "synopsis, cast and episodes, play it in the built-in player, which"
  "remembers where you stopped, keep favourites, and download videos to"
  "watch them later.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kivelo <${KIVELO_SUPPORT_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN KIVELO_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# What tests/package/check_install.py needs to know about this build.
set(_qml_dir "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML}")
list(JOIN KIVELO_RUNTIME_PACKAGES "\", \"" _runtime_json)
file(GENERATE OUTPUT ${_packaging}/install-check.json CONTENT "{
  \"app_id\": \"${KIVELO_APP_ID}\",
  \"program\": \"$<TARGET_FILE_NAME:kivelo>\",
  \"wm_class\": \"${KIVELO_WM_CLASS}\",
  \"version\": \"${PROJECT_VERSION}\",
  \"package\": \"${CPACK_PACKAGE_NAME}\",
  \"runtime_packages\": [\"${_runtime_json}\"],
  \"source_dir\": \"${PROJECT_SOURCE_DIR}\",
  \"build_dir\": \"${CMAKE_BINARY_DIR}\",
  \"qmlimportscanner\": \"$<TARGET_FILE:Qt6::qmlimportscanner>\",
  \"qml_import_path\": \"${_qml_dir}\"
}
")
