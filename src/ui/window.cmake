# SPDX-License-Identifier: GPL-3.0-or-later
# The main window (library tarvelo_window, shared by the program, the tests
# and the benchmarks), its drawings, and the tarvelo executable.
add_library(tarvelo_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/edit_behaviour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_behaviour.h
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generated_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.h
  ${CMAKE_CURRENT_LIST_DIR}/page_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_actions.h
  ${CMAKE_CURRENT_LIST_DIR}/reference_tooltip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reference_tooltip.h
  ${CMAKE_CURRENT_LIST_DIR}/solve_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/solve_dialog.h
  ${CMAKE_CURRENT_LIST_DIR}/view_text.h
  ${CMAKE_CURRENT_LIST_DIR}/window_bounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_bounds.h
  ${CMAKE_CURRENT_LIST_DIR}/window_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_frame.h)
target_include_directories(tarvelo_window PUBLIC
  ${CMAKE_CURRENT_LIST_DIR}
  ${PROJECT_SOURCE_DIR}/src/settings
  ${PROJECT_SOURCE_DIR}/src/print)
target_link_libraries(tarvelo_window PUBLIC tarvelo_calc Qt6::Widgets Qt6::PrintSupport)
target_link_libraries(tarvelo_window PUBLIC tarvelo_settings tarvelo_print tarvelo_dialogs)
target_link_libraries(tarvelo_window PRIVATE tarvelo_version)
target_compile_definitions(tarvelo_window PRIVATE TARVELO_INSTALLED_MARK="${TARVELO_INSTALLED_MARK}")

# The pages' drawings, each as :/drawings/NAME.svg (or its renderings).
include(${CMAKE_CURRENT_LIST_DIR}/drawings.cmake)
tarvelo_svg_resources(tarvelo_window drawings drawings ${TARVELO_DRAWING_FILES})

add_executable(tarvelo ${CMAKE_CURRENT_LIST_DIR}/program.cpp ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp)
target_link_libraries(tarvelo PRIVATE tarvelo_window tarvelo_version tarvelo_platform)
target_compile_definitions(tarvelo PRIVATE TARVELO_APP_ID="${TARVELO_APP_ID}")
set_target_properties(tarvelo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
# On Windows a window program (no console window opens with it), with the
# icon in its resources for Explorer and the Start menu, rendered here from
# the SVG at the sizes Windows shows.
if(WIN32)
  set_target_properties(tarvelo PROPERTIES WIN32_EXECUTABLE ON)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
  set(icon_svg ${CMAKE_CURRENT_LIST_DIR}/resources/icon.svg)
  set(icon_pngs)
  foreach(side 16 24 32 48 64 256)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icon/${side}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icon
      COMMAND ${RSVG_CONVERT} --width ${side} --height ${side} --output ${png} ${icon_svg}
      DEPENDS ${icon_svg} VERBATIM)
    list(APPEND icon_pngs ${png})
  endforeach()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/tarvelo.ico
    COMMAND ${IMAGEMAGICK_CONVERT} ${icon_pngs} ${PROJECT_BINARY_DIR}/tarvelo.ico
    DEPENDS ${icon_pngs} VERBATIM)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/tarvelo.rc "1 ICON \"${PROJECT_BINARY_DIR}/tarvelo.ico\"\n")
  target_sources(tarvelo PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/tarvelo.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tarvelo.rc PROPERTIES
    OBJECT_DEPENDS ${PROJECT_BINARY_DIR}/tarvelo.ico)
endif()
