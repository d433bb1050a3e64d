# SPDX-License-Identifier: GPL-3.0-or-later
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
target_link_libraries(tarvelo_dialogs PUBLIC Qt6::Widgets Qt6::Gui)
# The pictures (pictures.h): from the SVGs through Qt Svg, or on Windows
# from PNGs rendered from them here at 1x, 1.5x and 2x.
# tarvelo_svg_resources(TARGET NAME PREFIX SVG...) puts each SVG into the
# resources under PREFIX as it is, or as its renderings.
function(tarvelo_svg_resources target name prefix)
  set(files)
  foreach(svg ${ARGN})
    get_filename_component(stem ${svg} NAME_WE)
    if(WIN32)
      find_program(RSVG_CONVERT rsvg-convert REQUIRED)
      foreach(scale 1 1.5 2)
        set(png ${CMAKE_CURRENT_BINARY_DIR}/rendered/${prefix}/${stem}@${scale}x.png)
        add_custom_command(OUTPUT ${png}
          COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/rendered/${prefix}
          COMMAND ${RSVG_CONVERT} --zoom ${scale} --output ${png} ${svg}
          DEPENDS ${svg} VERBATIM)
        set_source_files_properties(${png} PROPERTIES QT_RESOURCE_ALIAS ${stem}@${scale}x.png)
        list(APPEND files ${png})
      endforeach()
    else()
      set_source_files_properties(${svg} PROPERTIES QT_RESOURCE_ALIAS ${stem}.svg)
      list(APPEND files ${svg})
    endif()
  endforeach()
  qt_add_resources(${target} ${name} PREFIX /${prefix} FILES ${files})
endfunction()
if(WIN32)
  target_sources(tarvelo_dialogs PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pictures_png.cpp)
else()
  target_sources(tarvelo_dialogs PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pictures_svg.cpp)
  target_link_libraries(tarvelo_dialogs PRIVATE Qt6::Svg)
endif()
tarvelo_svg_resources(tarvelo_dialogs dialogs tarvelo ${CMAKE_CURRENT_LIST_DIR}/resources/icon.svg)

# Where the help is found (desktop_open.cpp): relative to the program as
# installed, in the build tree for a program run from there (the staged
# help's path from the build tree's root, which the program finds by its
# CMakeCache.txt: no path of the build machine goes into the program), and
# in the prefix's data folder for a copy of the program elsewhere.
include(GNUInstallDirs)
file(RELATIVE_PATH help_from_program ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/tarvelo/help)
if(WIN32)
  set(help_from_program help) # beside the program, in the zip and installed
endif()
file(RELATIVE_PATH staged_help ${CMAKE_BINARY_DIR} ${TARVELO_HELP_STAGE})
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/desktop_open.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TARVELO_HELP_FROM_PROGRAM="${help_from_program}"
  TARVELO_STAGED_HELP="${staged_help}"
  TARVELO_CONFIGURED_HELP="${CMAKE_INSTALL_FULL_DATADIR}/tarvelo/help")
# Whatever can open the help from the build tree finds it staged there.
add_dependencies(tarvelo_dialogs tarvelo_help)
