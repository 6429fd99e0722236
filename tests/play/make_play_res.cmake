# A scratch copy of the resource tree with the simulation's fixtures among its level files, so the
# game can play them by id. Called by CTest as `cmake -P -DSRC=res -DFIXTURES=dir -DOUT=copy`, with
# -DCATALOG=file when that file is to stand as the copy's level catalogue.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${OUT}")
file(COPY "${SRC}/" DESTINATION "${OUT}")
file(GLOB _fixtures "${FIXTURES}/*.json")
file(COPY ${_fixtures} DESTINATION "${OUT}/levels/build")
if(CATALOG)
  configure_file("${CATALOG}" "${OUT}/levels/catalog.json" COPYONLY)
endif()
