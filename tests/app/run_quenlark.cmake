# Runs the game as a player or a tool starts it and judges the run by its exit code and output.
# Called by CTest as `cmake -P run_quenlark.cmake`:
#   -DGAME=path -DARGS=a|b|c -DRC=expected exit code -DREGEX=pattern the output must match
#   -DUSER=folder for the user data (emptied first)
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" _args "${ARGS}")
file(REMOVE_RECURSE "${USER}")
file(MAKE_DIRECTORY "${USER}")
set(ENV{QUENLARK_USER_DIR} "${USER}")
set(ENV{SDL_AUDIODRIVER} "dummy")
execute_process(COMMAND "${GAME}" ${_args} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                TIMEOUT 120)
if(NOT _rc STREQUAL "${RC}")
  message(FATAL_ERROR "quenlark ${ARGS}: expected exit ${RC}, got ${_rc}:\n${_out}${_err}")
endif()
if(NOT "${_out}${_err}" MATCHES "${REGEX}")
  message(FATAL_ERROR "quenlark ${ARGS}: expected output matching '${REGEX}', got:\n${_out}${_err}")
endif()
# The desktop has no advertisements, phone power or web adaptation: none of them says anything.
if("${_out}${_err}" MATCHES "(^|\n)(ADS|PHONE|WEB) ")
  message(FATAL_ERROR "quenlark ${ARGS}: a desktop run printed a phone or web line:\n${_out}${_err}")
endif()
