# Installing the program on Windows (`cmake --install`) and its installer
# (CPack's NSIS generator: `cpack -G NSIS`). Written for MSVC with Qt's own
# Windows build and not yet run on Windows (README, "Building on Windows").

# As on Linux (cmake/Packaging.cmake): the window's title.
set(KIVELO_DISPLAY_NAME "Ombrine Desktop")
set(KIVELO_SUMMARY "Watch movies and TV shows")

include(${CMAKE_CURRENT_LIST_DIR}/WindowsResources.cmake)
kivelo_add_windows_resources(kivelo)

# One folder holds everything: the program, Qt's DLLs, plugins and QML modules
# (windeployqt), libmpv and the C++ runtime.
install(TARGETS kivelo RUNTIME DESTINATION .)

# libmpv beside the program. The player asks for it by name only
# (src/player/mpv_library.cpp), and the program's own folder is the first place
# Windows looks for a DLL loaded by name, before the system folders and PATH;
# so the copy installed here is the one loaded, whatever else is on the machine.
if(KIVELO_MPV_DLL)
  install(FILES ${KIVELO_MPV_DLL} DESTINATION .)
endif()

# Qt's DLLs, its platform and image plugins and the QML modules the views
# import (windeployqt reads the imports from the QML under src/), copied next
# to the installed program.
if(TARGET Qt6::windeployqt)
  get_target_property(KIVELO_WINDEPLOYQT Qt6::windeployqt IMPORTED_LOCATION)
else()
  find_program(KIVELO_WINDEPLOYQT windeployqt
    HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
endif()
if(NOT KIVELO_WINDEPLOYQT)
  message(FATAL_ERROR "windeployqt not found beside Qt (${QT6_INSTALL_PREFIX})")
endif()
install(CODE "
  set(_program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:kivelo>\")
  execute_process(
    COMMAND \"${KIVELO_WINDEPLOYQT}\" --qmldir \"${PROJECT_SOURCE_DIR}/src\"
            --no-translations --no-system-d3d-compiler \"\${_program}\"
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR \"windeployqt failed (\${_result})\")
  endif()
")

# The C++ runtime (msvcp140.dll, vcruntime140*.dll) beside the program, so
# the installer needs no redistributable.
set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
include(InstallRequiredSystemLibraries)

# The typefaces are compiled into the program; their licences go with it.
file(GLOB KIVELO_FONT_NOTICES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/fonts/*.txt)
install(FILES ${KIVELO_FONT_NOTICES} DESTINATION licenses/fonts)

# --- The installer -----------------------------------------------------------
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Kivelo)
set(CPACK_PACKAGE_VENDOR "Kivelo")
# The same version text as the Debian package.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}+${KIVELO_BUILD_NUMBER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KIVELO_DISPLAY_NAME}: ${KIVELO_SUMMARY}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Kivelo")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Kivelo")
# A Start menu entry named as the window is titled.
set(CPACK_PACKAGE_EXECUTABLES kivelo "${KIVELO_DISPLAY_NAME}")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME kivelo.exe)
file(TO_NATIVE_PATH "${KIVELO_WINDOWS_ICON}" _icon)
set(CPACK_NSIS_MUI_ICON "${_icon}")
set(CPACK_NSIS_MUI_UNIICON "${_icon}")
set(CPACK_NSIS_DISPLAY_NAME "${KIVELO_DISPLAY_NAME}")
set(CPACK_NSIS_PACKAGE_NAME "${KIVELO_DISPLAY_NAME}")
set(CPACK_NSIS_URL_INFO_ABOUT "${KIVELO_SUPPORT_SITE_URL}")
set(CPACK_NSIS_CONTACT "${KIVELO_SUPPORT_EMAIL}")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN kivelo.exe)
# An installed older version is removed first, so no stale DLL stays behind.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
include(CPack)
