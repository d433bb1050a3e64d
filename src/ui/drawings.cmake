# SPDX-License-Identifier: GPL-3.0-or-later
# The pages' drawings: every SVG in resources/drawings/, one list for the
# window (window.cmake puts each into its resources as :/drawings/NAME.svg)
# and for the help (doc/help stages each as drawings/NAME.svg beside its
# pages). A page's entry names its drawing; the tests hold the two together.
file(GLOB TARVELO_DRAWING_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/resources/drawings/*.svg)
list(SORT TARVELO_DRAWING_FILES)
set(TARVELO_DRAWINGS)
foreach(file ${TARVELO_DRAWING_FILES})
  get_filename_component(drawing ${file} NAME_WE)
  list(APPEND TARVELO_DRAWINGS ${drawing})
endforeach()
