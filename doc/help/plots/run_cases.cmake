# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the records tarvelo-calc gives for a file of batch lines, as CSV
# with '.' for numbers: cmake -DCALC=PROGRAM -DCASES=FILE -DOUTPUT=FILE
# [-DEMULATOR=...] -P run_cases.cmake. The plots of the help draw them.
execute_process(
  COMMAND ${EMULATOR} "${CALC}" --batch --csv --reference --separator .
  INPUT_FILE "${CASES}"
  OUTPUT_FILE "${OUTPUT}.part"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "${CALC} gave status ${status} for ${CASES}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
