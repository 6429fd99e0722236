# WebAssembly build of the deterministic core with Debian's emscripten, for running command-line
# programs and test suites under node (not the web game). Needs NODE_PATH=/usr/share/nodejs at -O1 and
# above (emscripten's optimiser uses Debian's acorn).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-sSINGLE_FILE=1 -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=4194304 -sEXIT_RUNTIME=1")
set(CMAKE_CROSSCOMPILING_EMULATOR node)
