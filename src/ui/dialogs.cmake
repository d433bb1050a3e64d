# The winding-parameters dialog, the About box, the desktop opener, the
# answers to modal windows (modal_answers.h), Qt's
# Russian texts, the numeric edits' context menu and the program icon (":/tarvelo/icon.svg", also the main window's icon).
add_library(tarvelo_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/param.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_open.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modal_answers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_owner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_translations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_menu.cpp)
target_include_directories(tarvelo_dialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tarvelo_dialogs PUBLIC Qt6::Widgets Qt6::Gui PRIVATE Qt6::Svg)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/resources/icon.svg
  PROPERTIES QT_RESOURCE_ALIAS icon.svg)
qt_add_resources(tarvelo_dialogs dialogs PREFIX /tarvelo
  FILES ${CMAKE_CURRENT_LIST_DIR}/resources/icon.svg)

# Where the help is found (desktop_open.cpp): relative to the program as
# installed, in the build tree for a program run from there, and in the
# prefix's data folder for a copy of the program elsewhere.
include(GNUInstallDirs)
file(RELATIVE_PATH help_from_program ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/tarvelo/help)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/desktop_open.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TARVELO_HELP_FROM_PROGRAM="${help_from_program}"
  TARVELO_BUILD_TREE="${PROJECT_BINARY_DIR}"
  TARVELO_BUILD_TREE_HELP="${TARVELO_HELP_STAGE}"
  TARVELO_CONFIGURED_HELP="${CMAKE_INSTALL_FULL_DATADIR}/tarvelo/help")
# Whatever can open the help from the build tree finds it staged there.
add_dependencies(tarvelo_dialogs tarvelo_help)
