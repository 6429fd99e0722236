# Runs a data generator into a scratch folder and compares every file it writes with the committed
# copy, byte for byte. Fails when a committed file was edited by hand, is missing, or a generator
# changed without its output being regenerated.
#   cmake -DGENERATOR=<program> -DCOMMITTED=<res dir> -DSCRATCH=<empty dir> -P check_generated.cmake

foreach(var GENERATOR COMMITTED SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_generated: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check_generated: ${GENERATOR} failed (${rc}):\n${out}${err}")
endif()

file(GLOB_RECURSE generated RELATIVE "${SCRATCH}" "${SCRATCH}/*")
list(LENGTH generated count)
if(count EQUAL 0)
  message(FATAL_ERROR "check_generated: ${GENERATOR} wrote nothing")
endif()

set(bad "")
foreach(rel IN LISTS generated)
  if(NOT EXISTS "${COMMITTED}/${rel}")
    string(APPEND bad "  missing: ${rel}\n")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SCRATCH}/${rel}" "${COMMITTED}/${rel}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    string(APPEND bad "  differs: ${rel}\n")
  endif()
endforeach()

if(bad)
  message(FATAL_ERROR "check_generated: the committed files do not match ${GENERATOR}'s output "
                      "(regenerate them with the regen targets):\n${bad}")
endif()
message(STATUS "check_generated: ${count} files match")
file(REMOVE_RECURSE "${SCRATCH}")
