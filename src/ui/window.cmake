# The main window (library tarvelo_window, shared by the program, the tests
# and the benchmarks), its drawings, and the tarvelo executable.
add_library(tarvelo_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/edit_behaviour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_behaviour.h
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.h
  ${CMAKE_CURRENT_LIST_DIR}/reference_tooltip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reference_tooltip.h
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
# On Windows a window program: no console window opens with it.
if(WIN32)
  set_target_properties(tarvelo PROPERTIES WIN32_EXECUTABLE ON)
endif()
