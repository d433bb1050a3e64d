# SPDX-License-Identifier: GPL-3.0-or-later
# Numbers the help's sections as it is staged: cmake -DSOURCE=index.html
# -DOUTPUT=staged.html -P number_sections.cmake.
#
# Each <h2 id="..."> gets its number in order ("3. "), and each cross-reference
# <a class="section" href="#ID"></a> the number of the section that holds ID
# (the section itself, or the one a <h3 id="ID"> stands in), so that the
# source never types a number a new section would shift.
file(READ "${SOURCE}" text)

string(REGEX MATCHALL "<h[23] id=\"[^\"]+\">" headings "${text}")
set(number 0)
foreach(heading IN LISTS headings)
  string(REGEX REPLACE "^<h([23]) id=\"([^\"]+)\">$" "\\1" level "${heading}")
  string(REGEX REPLACE "^<h([23]) id=\"([^\"]+)\">$" "\\2" id "${heading}")
  if(level STREQUAL "2")
    math(EXPR number "${number} + 1")
    string(REPLACE "${heading}" "${heading}${number}. " text "${text}")
  endif()
  if(number EQUAL 0)
    message(FATAL_ERROR "${SOURCE}: ${heading} stands before the first section")
  endif()
  set(section_${id} ${number})
endforeach()

string(REGEX MATCHALL "<a class=\"section\" href=\"#[^\"]+\"></a>" references "${text}")
list(REMOVE_DUPLICATES references)
foreach(reference IN LISTS references)
  string(REGEX REPLACE "^.*href=\"#([^\"]+)\".*$" "\\1" id "${reference}")
  if(NOT DEFINED section_${id})
    message(FATAL_ERROR "${SOURCE}: ${reference} names no section")
  endif()
  string(REPLACE "></a>" ">${section_${id}}</a>" numbered "${reference}")
  string(REPLACE "${reference}" "${numbered}" text "${text}")
endforeach()

file(WRITE "${OUTPUT}" "${text}")
