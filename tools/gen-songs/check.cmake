# Runs quenlark-gen-songs on one short song in a scratch folder and judges what it did.
#   cmake -DTOOL=path -DSCRATCH=folder -P check.cmake
cmake_minimum_required(VERSION 3.25)

function(run_tool)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(RC "${_rc}" PARENT_SCOPE)
  set(OUT "${_out}${_err}" PARENT_SCOPE)
endfunction()

function(expect rc regex)
  if(NOT RC EQUAL rc OR NOT OUT MATCHES "${regex}")
    message(FATAL_ERROR "expected exit ${rc} and '${regex}', got ${RC}:\n${OUT}")
  endif()
endfunction()

# One song with its preview: the Ogg and a PNG, and the summary line.
file(REMOVE_RECURSE "${SCRATCH}")
run_tool("${SCRATCH}/res" --song practice_loop --preview "${SCRATCH}/preview" -j 1)
expect(0 "SONGS wrote 1 files in [0-9.]+ s")
file(READ "${SCRATCH}/preview/practice_loop.png" _magic HEX LIMIT 8)
if(NOT _magic STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the preview is not a PNG (${_magic})")
endif()
file(READ "${SCRATCH}/res/audio/music/practice_loop.ogg" _first HEX)

# A music folder that cannot be made: exit 1.
file(REMOVE_RECURSE "${SCRATCH}/blocked")
file(MAKE_DIRECTORY "${SCRATCH}/blocked/audio")
file(WRITE "${SCRATCH}/blocked/audio/music" "not a folder")
run_tool("${SCRATCH}/blocked" --song practice_loop)
expect(1 "GenSongs: cannot create")

# A file that cannot be replaced: exit 1, the file as it was, no temporary file left behind.
file(REMOVE_RECURSE "${SCRATCH}/res/audio/music/practice_loop.ogg")
file(MAKE_DIRECTORY "${SCRATCH}/res/audio/music/practice_loop.ogg/kept")
run_tool("${SCRATCH}/res" --song practice_loop)
expect(1 "GenSongs: cannot write")
file(GLOB _left RELATIVE "${SCRATCH}/res/audio/music" "${SCRATCH}/res/audio/music/*")
if(NOT _left STREQUAL "practice_loop.ogg" OR NOT IS_DIRECTORY "${SCRATCH}/res/audio/music/practice_loop.ogg/kept")
  message(FATAL_ERROR "the failed write left '${_left}'")
endif()

# Written again, the song is the same bytes.
file(REMOVE_RECURSE "${SCRATCH}/res/audio/music/practice_loop.ogg")
run_tool("${SCRATCH}/res" --song practice_loop -j 3)
expect(0 "SONGS wrote 1 files")
file(READ "${SCRATCH}/res/audio/music/practice_loop.ogg" _second HEX)
if(NOT _first STREQUAL _second)
  message(FATAL_ERROR "the same song came out different")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
