# QCoro built from source with the program, where no package offers it
# (Windows: neither vcpkg nor Qt's installer has it). Linux uses Debian's
# qcoro-qt6-dev (find_package in the top CMakeLists.txt).
#
# The tag is a release that builds with MSVC 2022 and Qt 6.4; Debian 12 has
# 0.8.0, whose coroutine types our code uses the same way.
include(FetchContent)
set(KIVELO_QCORO_TAG v0.10.0 CACHE STRING "QCoro release built with the program on Windows")
FetchContent_Declare(qcoro
  GIT_REPOSITORY https://github.com/qcoro/qcoro.git
  GIT_TAG ${KIVELO_QCORO_TAG}
  GIT_SHALLOW TRUE)
# Static libraries and only the modules the program uses.
set(BUILD_SHARED_LIBS OFF)
set(BUILD_TESTING OFF)
set(QCORO_BUILD_EXAMPLES OFF)
set(QCORO_WITH_QML OFF)
set(QCORO_WITH_QUICK OFF)
set(QCORO_WITH_QTQUICK OFF)
set(QCORO_WITH_QTWEBSOCKETS OFF)
set(QCORO_DISABLE_DEPRECATED_TASK_H ON)
FetchContent_MakeAvailable(qcoro)
foreach(_module Core Network)
  if(NOT TARGET QCoro6::${_module})
    message(FATAL_ERROR "QCoro ${KIVELO_QCORO_TAG} did not define QCoro6::${_module}")
  endif()
endforeach()
