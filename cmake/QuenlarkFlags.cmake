# Compiler flags for our own targets, and the guard that keeps the deterministic layers deterministic.

# Flags that change floating-point results between builds or platforms. The simulation, the authoring
# layer and the base maths they use must never see them: a route recorded on one machine has to replay
# bit for bit on every other.
set(QL_UNSAFE_FP_FLAGS -ffast-math -Ofast -funsafe-math-optimizations -ffp-contract=fast -ffp-contract=on
    -march=native -fassociative-math -freciprocal-math)

string(TOUPPER "${CMAKE_BUILD_TYPE}" _ql_bt)
set(_ql_all_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_ql_bt}}")
foreach(_flag IN LISTS QL_UNSAFE_FP_FLAGS)
  string(FIND " ${_ql_all_flags} " " ${_flag} " _pos)
  if(NOT _pos EQUAL -1)
    message(FATAL_ERROR "Quenlark: ${_flag} in CMAKE_CXX_FLAGS would break the deterministic simulation; "
                        "remove it (the simulation and authoring layers build with -ffp-contract=off).")
  endif()
endforeach()

if(QL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QL_FUZZ)
  # Coverage for libFuzzer in every library, so a run is guided by the readers' own branches; the fuzz
  # programs add the fuzzer's main when they link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# ql_warnings(target): warnings on and fatal for code we own.
function(ql_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wnon-virtual-dtor
                                           $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
endfunction()

# ql_deterministic(target): exact IEEE arithmetic in the order the code writes it.
function(ql_deterministic target)
  target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
  get_target_property(_opts ${target} COMPILE_OPTIONS)
  foreach(_flag IN LISTS QL_UNSAFE_FP_FLAGS)
    if(_opts AND "${_flag}" IN_LIST _opts)
      message(FATAL_ERROR "Quenlark: ${target} is deterministic and cannot build with ${_flag}")
    endif()
  endforeach()
endfunction()

# ql_library(name folder [DETERMINISTIC] [DEPS targets...]): one static library per layer, from every .cpp
# in the folder. Sources are globbed so that adding a file needs no edit here; CONFIGURE_DEPENDS re-globs
# on build. A layer with no sources yet is an interface library, so its dependants still configure.
function(ql_library name folder)
  cmake_parse_arguments(ARG "DETERMINISTIC" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    ql_warnings(${name})
    if(ARG_DETERMINISTIC)
      ql_deterministic(${name})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
