# The program's Windows resources (packaging/windows/kivelo.rc.in): the icon
# (assets/icons/kivelo.ico, drawn by scripts/make-icons), the version
# information, the same version the packages carry, and the manifest
# (packaging/windows/kivelo.manifest).
#
# Included by the build, it gives kivelo_add_windows_resources(). Run as a
# script, it only writes the .rc, so scripts/check-windows can compile it on
# Linux without configuring a Windows build:
#   cmake -DOUT_DIR=<folder> -DPROJECT_VERSION=<x.y.z> [-DKIVELO_BUILD_NUMBER=<n>]
#         -P cmake/WindowsResources.cmake

set(KIVELO_WINDOWS_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows)
get_filename_component(KIVELO_WINDOWS_PACKAGING_DIR ${KIVELO_WINDOWS_PACKAGING_DIR} ABSOLUTE)
get_filename_component(KIVELO_WINDOWS_ICON ${CMAKE_CURRENT_LIST_DIR}/../assets/icons/kivelo.ico
  ABSOLUTE)

# Writes <out_dir>/kivelo.rc from PROJECT_VERSION, KIVELO_BUILD_NUMBER and
# KIVELO_DISPLAY_NAME.
function(kivelo_configure_windows_resources out_dir)
  string(REPLACE "." ";" _parts "${PROJECT_VERSION}")
  list(APPEND _parts 0 0 0)
  list(SUBLIST _parts 0 3 _parts)
  # The fourth number is the build number when it fits (a number below 65536).
  set(_build 0)
  if(KIVELO_BUILD_NUMBER MATCHES "^[0-9]+$" AND KIVELO_BUILD_NUMBER LESS 65536)
    set(_build ${KIVELO_BUILD_NUMBER})
  endif()
  list(APPEND _parts ${_build})
  list(JOIN _parts "," KIVELO_RC_VERSION_NUMBERS)
  # As the packages name it: version+build.
  set(KIVELO_RC_VERSION_TEXT "${PROJECT_VERSION}+${KIVELO_BUILD_NUMBER}")
  set(KIVELO_RC_DISPLAY_NAME "${KIVELO_DISPLAY_NAME}")
  set(KIVELO_RC_COMPANY "Kivelo")
  set(KIVELO_RC_ICON "${KIVELO_WINDOWS_ICON}")
  set(KIVELO_RC_MANIFEST "${KIVELO_WINDOWS_PACKAGING_DIR}/kivelo.manifest")
  foreach(_var KIVELO_RC_VERSION_TEXT KIVELO_RC_DISPLAY_NAME KIVELO_RC_COMPANY)
    if("${${_var}}" MATCHES "[\"\\\\]")
      message(FATAL_ERROR "${_var} (${${_var}}) cannot go into a resource text as it is")
    endif()
  endforeach()
  configure_file(${KIVELO_WINDOWS_PACKAGING_DIR}/kivelo.rc.in ${out_dir}/kivelo.rc @ONLY)
endfunction()

# Makes `target` a windowed program (no console) with the resources above.
function(kivelo_add_windows_resources target)
  set(_dir ${CMAKE_BINARY_DIR}/packaging/windows)
  kivelo_configure_windows_resources(${_dir})
  target_sources(${target} PRIVATE ${_dir}/kivelo.rc)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  # The .rc embeds the manifest; a second one from the linker would clash.
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${KIVELO_WINDOWS_PACKAGING_DIR}/kivelo.manifest ${KIVELO_WINDOWS_ICON})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT OUT_DIR OR NOT PROJECT_VERSION)
    message(FATAL_ERROR "usage: cmake -DOUT_DIR=<folder> -DPROJECT_VERSION=<x.y.z> "
      "[-DKIVELO_BUILD_NUMBER=<n>] -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  if(NOT DEFINED KIVELO_BUILD_NUMBER)
    set(KIVELO_BUILD_NUMBER 1)
  endif()
  if(NOT DEFINED KIVELO_DISPLAY_NAME)
    set(KIVELO_DISPLAY_NAME "Ombrine Desktop")
  endif()
  kivelo_configure_windows_resources(${OUT_DIR})
endif()
