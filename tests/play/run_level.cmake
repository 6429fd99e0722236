# Plays one level to its end as a tool run does and judges the run: exit 0 within 60 s, one
# "PLAY_START <id>" line (no death on the way) and no "PLAY_STALL". Called by CTest as `cmake -P`:
#   -DGAME=path -DLEVEL=id -DUSER=folder for the user data (emptied first) [-DRES=resource tree]
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${USER}")
file(MAKE_DIRECTORY "${USER}")
set(ENV{QUENLARK_USER_DIR} "${USER}")
set(ENV{SDL_AUDIODRIVER} "dummy")
if(RES)
  set(ENV{QUENLARK_RES} "${RES}")
endif()
execute_process(COMMAND "${GAME}" --headless "--level=${LEVEL}" --autoplay --quit_on_finish
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err TIMEOUT 60)
if(NOT _rc STREQUAL "0")
  message(FATAL_ERROR "${LEVEL}: expected exit 0 within 60 s, got ${_rc}:\n${_out}${_err}")
endif()
string(REGEX MATCHALL "PLAY_START ${LEVEL}\n" _starts "${_out}")
list(LENGTH _starts _n)
if(NOT _n EQUAL 1)
  message(FATAL_ERROR "${LEVEL}: expected one PLAY_START line, got ${_n}:\n${_out}")
endif()
if(_out MATCHES "PLAY_STALL")
  message(FATAL_ERROR "${LEVEL}: the simulation fell behind the song:\n${_out}")
endif()
