# Translations, included where kivelo_ui is defined. Every text the user sees
# is marked with tr() or qsTr(); the kivelo_lupdate target collects them from
# src/ into translations/kivelo_en.ts, the English source, and refreshes every
# kivelo_<language>.ts beside it. Each of those is compiled (lrelease) into the
# program's resources under :/i18n, where main.cpp looks for the user's
# language. Without Qt's translation tools (Debian: qt6-l10n-tools) the build
# goes on without the target and without bundled translations, and the
# program shows English.

# Qt's CMake package for the tools when it is there; Debian ships the tools
# alone (qt6-l10n-tools) and that package apart (qt6-tools-dev), so the
# programs are also looked for where Qt keeps its tools.
find_package(Qt6 QUIET OPTIONAL_COMPONENTS LinguistTools)
if(TARGET Qt6::lupdate AND TARGET Qt6::lrelease)
  set(KIVELO_LUPDATE Qt6::lupdate)
  set(KIVELO_LRELEASE Qt6::lrelease)
else()
  set(KIVELO_QT_TOOL_FOLDERS ${Qt6_DIR}/../../../bin /usr/lib/qt6/bin)
  find_program(KIVELO_LUPDATE NAMES lupdate lupdate-qt6 HINTS ${KIVELO_QT_TOOL_FOLDERS})
  find_program(KIVELO_LRELEASE NAMES lrelease lrelease-qt6 HINTS ${KIVELO_QT_TOOL_FOLDERS})
endif()
if(NOT KIVELO_LUPDATE OR NOT KIVELO_LRELEASE)
  message(STATUS "Qt translation tools not found: no kivelo_lupdate target, no translations bundled")
  return()
endif()

set(KIVELO_SOURCE_TS ${PROJECT_SOURCE_DIR}/translations/kivelo_en.ts)
file(GLOB KIVELO_TRANSLATIONS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/kivelo_*.ts)
list(REMOVE_ITEM KIVELO_TRANSLATIONS ${KIVELO_SOURCE_TS})

# Each file's language comes from its name. No line numbers in the files:
# they change only when a text does, so branches that move code around do not
# collide in them.
add_custom_target(kivelo_lupdate
  COMMAND ${KIVELO_LUPDATE} ${PROJECT_SOURCE_DIR}/src -extensions cpp,h,qml,js
    -locations none -no-obsolete -source-language en
    -ts ${KIVELO_SOURCE_TS} ${KIVELO_TRANSLATIONS}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Collecting the texts to translate into translations/"
  VERBATIM)

# The English file is the source texts themselves: nothing to compile from it.
set(KIVELO_QM_FILES)
foreach(ts IN LISTS KIVELO_TRANSLATIONS)
  get_filename_component(name ${ts} NAME_WE)
  set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/${name}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${KIVELO_LRELEASE} -silent ${ts} -qm ${qm}
    DEPENDS ${ts}
    COMMENT "Compiling the translation ${name}"
    VERBATIM)
  list(APPEND KIVELO_QM_FILES ${qm})
endforeach()
if(KIVELO_QM_FILES)
  qt_add_resources(kivelo_ui "kivelo_translations" PREFIX "/i18n"
    BASE ${CMAKE_CURRENT_BINARY_DIR}/i18n FILES ${KIVELO_QM_FILES})
endif()
