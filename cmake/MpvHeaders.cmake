# libmpv's headers, as the target Kivelo::MpvHeaders (include folders only).
# The program opens libmpv when the first video item needs it
# (src/player/mpv_library.cpp) and links nothing of it, so neither its
# library nor its import library is needed to build.
#
# pkg-config finds them where mpv's .pc file is installed (Debian's
# libmpv-dev). Without pkg-config or without the .pc file (mpv's Windows
# builds, e.g. the mpv-dev-x86_64 archives, carry include/ and the DLL but no
# .pc), the headers are looked for under MPV_ROOT (a CMake or environment
# variable naming the unpacked folder). On Windows the DLL is looked for there
# too, to be installed beside the program (cmake/PackagingWindows.cmake).
set(MPV_ROOT "$ENV{MPV_ROOT}" CACHE PATH "Folder of an unpacked mpv development build")

add_library(Kivelo::MpvHeaders INTERFACE IMPORTED)

set(_mpv_include_dirs)
if(PKG_CONFIG_FOUND AND NOT MPV_ROOT)
  pkg_check_modules(MPV QUIET mpv)
  # Empty for headers in the compiler's own folders (Debian's /usr/include).
  set(_mpv_include_dirs ${MPV_INCLUDE_DIRS})
endif()
if(NOT MPV_FOUND)
  find_path(MPV_INCLUDE_DIR mpv/client.h
    HINTS ${MPV_ROOT} PATH_SUFFIXES include)
  if(NOT MPV_INCLUDE_DIR)
    message(FATAL_ERROR "libmpv's headers (mpv/client.h) not found: install libmpv-dev, "
      "or set MPV_ROOT to an unpacked mpv development build")
  endif()
  set(_mpv_include_dirs ${MPV_INCLUDE_DIR})
endif()
set_target_properties(Kivelo::MpvHeaders PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_mpv_include_dirs}")

if(WIN32)
  # mpv's Windows builds name the DLL libmpv-2.dll (older ones mpv-2.dll);
  # src/player/mpv_library.cpp asks for both.
  find_file(KIVELO_MPV_DLL NAMES libmpv-2.dll mpv-2.dll
    HINTS ${MPV_ROOT} PATH_SUFFIXES bin .)
  if(NOT KIVELO_MPV_DLL)
    message(WARNING "libmpv-2.dll not found under MPV_ROOT: the installer will not "
      "carry it, and videos will not play until it is put beside kivelo.exe")
  endif()
endif()
