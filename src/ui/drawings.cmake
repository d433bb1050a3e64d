# The pages' drawings, one list for the window (window.cmake puts each into
# its resources as :/drawings/NAME.svg) and for the help (doc/help stages each
# as drawings/NAME.svg beside its pages).
set(TARVELO_DRAWINGS brooks section single)
set(TARVELO_DRAWING_FILES)
foreach(drawing ${TARVELO_DRAWINGS})
  list(APPEND TARVELO_DRAWING_FILES ${CMAKE_CURRENT_LIST_DIR}/resources/drawings/${drawing}.svg)
endforeach()
