# Translations. Every text the user sees is marked with tr() or qsTr(); the
# kivelo_lupdate target collects them from src/ into translations/kivelo_en.ts,
# the English source a translator copies to kivelo_<language>.ts. Each such
# translation is compiled (lrelease) into the program's resources under
# :/i18n, where main.cpp looks for the user's language. Without Qt's
# Linguist tools (Debian: qt6-l10n-tools) the build goes on without the target
# and without bundled translations, and the program shows English.
find_package(Qt6 QUIET OPTIONAL_COMPONENTS LinguistTools)
if(NOT TARGET Qt6::lupdate OR NOT TARGET Qt6::lrelease)
  message(STATUS "Qt Linguist tools not found: no kivelo_lupdate target, no translations bundled")
  return()
endif()

set(KIVELO_SOURCE_TS ${PROJECT_SOURCE_DIR}/translations/kivelo_en.ts)
file(GLOB KIVELO_TRANSLATIONS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/kivelo_*.ts)
list(REMOVE_ITEM KIVELO_TRANSLATIONS ${KIVELO_SOURCE_TS})

# Refreshes the English file and every translation beside it (each file's
# language comes from its name). No line numbers in the files: they change
# only when a text does, so branches that move code around do not collide in
# them.
add_custom_target(kivelo_lupdate
  COMMAND Qt6::lupdate ${PROJECT_SOURCE_DIR}/src -extensions cpp,h,qml,js
    -locations none -no-obsolete -source-language en
    -ts ${KIVELO_SOURCE_TS} ${KIVELO_TRANSLATIONS}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Collecting the texts to translate into translations/kivelo_en.ts"
  VERBATIM)

# The English file is the source texts themselves: nothing to compile from it.
if(KIVELO_TRANSLATIONS)
  qt_add_lrelease(kivelo_ui TS_FILES ${KIVELO_TRANSLATIONS} NO_GLOBAL_TARGET
    QM_FILES_OUTPUT_VARIABLE KIVELO_QM_FILES)
  qt_add_resources(kivelo_ui "kivelo_translations" PREFIX "/i18n" BASE ${CMAKE_CURRENT_BINARY_DIR}
    FILES ${KIVELO_QM_FILES})
endif()
