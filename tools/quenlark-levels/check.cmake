# Runs quenlark-levels-fixtures on the fixture charts in a scratch copy of the fixture resource tree and
# judges what it did. Called by CTest as `cmake -P check.cmake`, so the same checks run natively, under
# qemu and under node (EMULATOR is the cross build's runner, "|"-joined).
#   -DTOOL=path -DEMULATOR=... -DDATA=tests/data/levels_tool -DSCRATCH=folder -DSCENARIO=name
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" _emu "${EMULATOR}")
set(_golden_level "${DATA}/res/levels/build/fixture_ok.json")

# A fresh copy of the fixture tree at ${SCRATCH}/res.
function(fresh_res)
  file(REMOVE_RECURSE "${SCRATCH}")
  file(MAKE_DIRECTORY "${SCRATCH}")
  file(COPY "${DATA}/res" DESTINATION "${SCRATCH}")
endfunction()

# Runs the tool on the scratch tree; sets RC and OUT (standard output and error together).
function(run_tool)
  execute_process(COMMAND ${_emu} "${TOOL}" --res "${SCRATCH}/res" ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out
                  ERROR_VARIABLE _err)
  set(RC "${_rc}" PARENT_SCOPE)
  set(OUT "${_out}${_err}" PARENT_SCOPE)
endfunction()

function(expect_rc want)
  if(NOT RC EQUAL want)
    message(FATAL_ERROR "expected exit ${want}, got ${RC}:\n${OUT}")
  endif()
endfunction()

function(expect_output regex)
  if(NOT OUT MATCHES "${regex}")
    message(FATAL_ERROR "expected output matching '${regex}', got:\n${OUT}")
  endif()
endfunction()

function(expect_same_file a b)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}" "${b}" RESULT_VARIABLE _differ)
  if(_differ)
    message(FATAL_ERROR "${a} differs from ${b}")
  endif()
endfunction()

# The level folder holds exactly these files: no temporary file is left behind.
function(expect_build_files)
  file(GLOB _files RELATIVE "${SCRATCH}/res/levels/build" "${SCRATCH}/res/levels/build/*"
       "${SCRATCH}/res/levels/build/.*")
  list(SORT _files)
  set(_want ${ARGN})
  list(SORT _want)
  if(NOT "${_files}" STREQUAL "${_want}")
    message(FATAL_ERROR "levels/build holds '${_files}', expected '${_want}'")
  endif()
endfunction()

function(json_field out file)
  file(READ "${file}" _text)
  string(JSON _v ERROR_VARIABLE _e GET "${_text}" ${ARGN})
  if(_e)
    message(FATAL_ERROR "${file}: ${_e}")
  endif()
  set(${out} "${_v}" PARENT_SCOPE)
endfunction()

function(expect_field file want)
  json_field(_v "${file}" ${ARGN})
  if(NOT "${_v}" STREQUAL "${want}")
    message(FATAL_ERROR "${file}: ${ARGN} is '${_v}', expected '${want}'")
  endif()
endfunction()

function(expect_length file want)
  file(READ "${file}" _text)
  string(JSON _n ERROR_VARIABLE _e LENGTH "${_text}" ${ARGN})
  if(_e OR NOT _n EQUAL want)
    message(FATAL_ERROR "${file}: ${ARGN} has '${_n}' entries (${_e}), expected ${want}")
  endif()
endfunction()

if(SCENARIO STREQUAL "build")
  # Writes the level from nothing; the file is the committed one (the same bytes on every platform);
  # a second run finds it unchanged; the report carries each level's findings and costs.
  fresh_res()
  file(REMOVE "${SCRATCH}/res/levels/build/fixture_ok.json")
  set(_report "${SCRATCH}/report.json")
  run_tool(--level fixture_ok --report "${_report}" -j 2)
  expect_rc(0)
  expect_output("LEVEL 1/1 fixture_ok: ok \\(0 errors, 2 warnings, [1-9][0-9]* ticks")
  expect_output("LEVEL_WARNING fixture_ok: AutoDecor: no deco_atlas.json in art/game/worlds/w1; no decor")
  expect_output("LEVEL_WARNING fixture_ok: validation: duration 16.9 s outside")
  expect_output("fixture_ok +ok +0 +2 +[0-9]+ +[0-9.]+ +written")
  expect_same_file("${SCRATCH}/res/levels/build/fixture_ok.json" "${_golden_level}")
  expect_build_files(fixture_ok.json)
  expect_field("${_report}" "ON" ok)
  expect_field("${_report}" "fixture_ok" levels 0 id)
  expect_field("${_report}" "written" levels 0 file)
  expect_length("${_report}" 0 levels 0 errors)
  expect_length("${_report}" 1 levels 0 warnings)
  expect_field("${_report}" "ON" levels 0 validation ok)
  expect_field("${_report}" "3" levels 0 validation presses)
  json_field(_ticks "${_report}" levels 0 ticks)
  json_field(_time "${_report}" levels 0 time_s)
  if(NOT _ticks GREATER 0 OR NOT _time MATCHES "^[0-9.e-]+$")
    message(FATAL_ERROR "report: ticks '${_ticks}', time_s '${_time}'")
  endif()
  file(READ "${SCRATCH}/res/levels/build/fixture_ok.json" _first)
  run_tool(--level fixture_ok --report "${_report}")
  expect_rc(0)
  expect_same_file("${SCRATCH}/res/levels/build/fixture_ok.json" "${_golden_level}")
  expect_field("${_report}" "unchanged" levels 0 file)
  # Without press windows the validation leaves them out, and the level still passes.
  run_tool(--level fixture_ok --no-windows --report "${_report}")
  expect_rc(0)
  json_field(_keys "${_report}" levels 0 validation)
  if(_keys MATCHES "\"presses\"")
    message(FATAL_ERROR "--no-windows still measured press windows:\n${_keys}")
  endif()

elseif(SCENARIO STREQUAL "check")
  # --check compares without writing anything: the committed file matches; a changed or missing one
  # fails and stays as it was.
  fresh_res()
  run_tool(--level fixture_ok --check)
  expect_rc(0)
  expect_output("fixture_ok +ok .* matches")
  expect_build_files(fixture_ok.json)
  expect_same_file("${SCRATCH}/res/levels/build/fixture_ok.json" "${_golden_level}")
  file(APPEND "${SCRATCH}/res/levels/build/fixture_ok.json" " ")
  file(READ "${SCRATCH}/res/levels/build/fixture_ok.json" _stale)
  run_tool(--level fixture_ok --check)
  expect_rc(1)
  expect_output("LEVEL_ERROR fixture_ok: levels/build/fixture_ok.json differs from the rebuilt level")
  expect_output("fixture_ok +FAILED .* differs")
  file(READ "${SCRATCH}/res/levels/build/fixture_ok.json" _after)
  if(NOT _after STREQUAL _stale)
    message(FATAL_ERROR "--check changed the committed file")
  endif()
  file(REMOVE "${SCRATCH}/res/levels/build/fixture_ok.json")
  run_tool(--level fixture_ok --check)
  expect_rc(1)
  expect_output("fixture_ok.json is missing")
  expect_build_files()
  # A level file that no chart builds fails a whole --check (and only a whole one), and stays.
  fresh_res()
  file(WRITE "${SCRATCH}/res/levels/build/gone_level.json" "{}")
  run_tool(--level fixture_ok --check)
  expect_rc(0)
  if(OUT MATCHES "gone_level")
    message(FATAL_ERROR "--level --check looked at other levels' files:\n${OUT}")
  endif()
  run_tool(--check)
  expect_rc(1)
  expect_output("LEVEL_ERROR gone_level: levels/build/gone_level.json has no chart: remove it, or register its chart")
  if(OUT MATCHES "LEVEL_ERROR fixture_ok:")
    message(FATAL_ERROR "the committed fixture_ok.json was taken for a level without a chart:\n${OUT}")
  endif()
  expect_build_files(fixture_ok.json gone_level.json)

elseif(SCENARIO STREQUAL "failing")
  # A chart with authoring errors exits 1 and leaves the committed file as it was; --force replaces it
  # and still exits 1.
  fresh_res()
  set(_committed "${SCRATCH}/res/levels/build/fixture_error.json")
  file(WRITE "${_committed}" "{\"committed\": true}\n")
  run_tool(--level fixture_error)
  expect_rc(1)
  expect_output("LEVEL 1/1 fixture_error: FAILED \\(2 errors")
  expect_output("LEVEL_ERROR fixture_error: unknown tier hardest")
  expect_output("LEVEL_ERROR fixture_error: 6.0:1.0: a deliberate fault")
  expect_output("fixture_error +FAILED .* kept")
  expect_output("LEVELS FAILED: 1 of 1 levels")
  file(READ "${_committed}" _kept)
  if(NOT _kept STREQUAL "{\"committed\": true}\n")
    message(FATAL_ERROR "the failing build replaced the committed file:\n${_kept}")
  endif()
  expect_build_files(fixture_error.json fixture_ok.json)
  run_tool(--level fixture_error --force)
  expect_rc(1)
  expect_output("fixture_error +FAILED .* forced")
  expect_field("${_committed}" "fixture_error" id)
  expect_build_files(fixture_error.json fixture_ok.json)
  # Not even --force writes a file that the game's level reader refuses.
  run_tool(--level fixture_no_finish --force)
  expect_rc(1)
  expect_output("LEVEL_ERROR fixture_no_finish: the written level does not read back \\(finish_x\\)")
  expect_build_files(fixture_error.json fixture_ok.json)

elseif(SCENARIO STREQUAL "renamed")
  # A chart may change its id: the file is the document's id, not the chart's. An id that another chart
  # is registered by is that chart's level: built alone, the renamed chart still leaves its file as it
  # was, forced or not, and says so once.
  fresh_res()
  run_tool(--level fixture_moved)
  expect_rc(0)
  expect_output("LEVEL 1/1 fixture_moved -> fixture_moved_level: ok")
  expect_output("fixture_moved +ok .* written")
  expect_field("${SCRATCH}/res/levels/build/fixture_moved_level.json" "fixture_moved_level" id)
  expect_build_files(fixture_moved_level.json fixture_ok.json)
  set(_owned "${SCRATCH}/res/levels/build/fixture_error.json")
  file(WRITE "${_owned}" "{\"committed\": true}\n")
  foreach(_force "" --force)
    run_tool(--level fixture_renamed ${_force})
    expect_rc(1)
    string(REGEX MATCHALL "LEVEL_ERROR[^\n]*" _errors "${OUT}")
    if(NOT _errors STREQUAL
       "LEVEL_ERROR fixture_renamed: level fixture_error belongs to chart fixture_error: nothing is written")
      message(FATAL_ERROR "expected one LEVEL_ERROR line for the owned id (${_force}), got:\n${OUT}")
    endif()
    expect_output("fixture_renamed +FAILED .* kept")
    file(READ "${_owned}" _kept)
    if(NOT _kept STREQUAL "{\"committed\": true}\n")
      message(FATAL_ERROR "--level fixture_renamed ${_force} replaced fixture_error's level:\n${_kept}")
    endif()
    expect_build_files(fixture_error.json fixture_moved_level.json fixture_ok.json)
  endforeach()

elseif(SCENARIO STREQUAL "bad_id")
  # An id that is no plain id never becomes a path.
  fresh_res()
  run_tool(--level fixture_bad_id)
  expect_rc(1)
  expect_output("level id \"../Fixture Bad\" is not a plain id")
  expect_build_files(fixture_ok.json)
  file(GLOB _outside "${SCRATCH}/res/levels/*.json" "${SCRATCH}/res/levels/*Fixture*")
  if(_outside)
    message(FATAL_ERROR "files written outside levels/build: ${_outside}")
  endif()

elseif(SCENARIO STREQUAL "all")
  # Every chart, in parallel: the good level is written as when built alone; two charts that build one
  # id write neither file; the table lists every chart and the exit code reports the failures.
  fresh_res()
  file(REMOVE "${SCRATCH}/res/levels/build/fixture_ok.json")
  run_tool(-j 3)
  expect_rc(1)
  expect_output("LEVEL 6/6 ")
  expect_output("chart fixture_renamed also builds level fixture_error: neither is written")
  expect_output("chart fixture_error also builds level fixture_error: neither is written")
  # The owner builds the id beside it: the line above names it, and no second line says it again.
  if(OUT MATCHES "belongs to chart")
    message(FATAL_ERROR "the same conflict is reported twice:\n${OUT}")
  endif()
  foreach(_line "fixture_bad_id +FAILED" "fixture_error +FAILED .* none" "fixture_moved +ok .* written"
                "fixture_no_finish +FAILED .* none" "fixture_ok +ok .* written" "fixture_renamed +FAILED .* none")
    expect_output("${_line}")
  endforeach()
  expect_output("LEVELS FAILED: 4 of 6 levels")
  expect_same_file("${SCRATCH}/res/levels/build/fixture_ok.json" "${_golden_level}")
  expect_build_files(fixture_moved_level.json fixture_ok.json)
  # Nor does --force write either of two charts that claim one id.
  run_tool(-j 3 --force)
  expect_rc(1)
  expect_build_files(fixture_moved_level.json fixture_ok.json)

elseif(SCENARIO STREQUAL "svg")
  # The drawing of the fixture is the committed one; a failing chart's drawing marks its placed error
  # at its beat and lists every error.
  fresh_res()
  run_tool(--level fixture_ok --check --svg "${SCRATCH}/fixture_ok.svg")
  expect_rc(0)
  expect_same_file("${SCRATCH}/fixture_ok.svg" "${DATA}/fixture_ok.svg")
  run_tool(--level fixture_error --check --svg "${SCRATCH}/fixture_error.svg")
  expect_rc(1)
  file(READ "${SCRATCH}/fixture_error.svg" _svg)
  foreach(_part "<title>6.0:1.0: a deliberate fault for the build tests</title>" ">E2</text>"
                "E1 \\(no place\\)  unknown tier hardest" "coin 2 route: finishes")
    if(NOT _svg MATCHES "${_part}")
      message(FATAL_ERROR "the drawing lacks '${_part}'")
    endif()
  endforeach()

elseif(SCENARIO STREQUAL "usage")
  # Bad arguments: a clear message and exit 2, before anything is built.
  fresh_res()
  set(_cases
      "--fast|unknown option --fast"
      "--jobs|0|--jobs needs a whole number from 1, not 0"
      "-j|x|-j needs a whole number from 1, not x"
      "--level|--level needs a level id"
      "--level=|--level needs a level id"
      "--level|nothing_here|no chart for level nothing_here \\(charts: fixture_bad_id, fixture_error, fixture_moved, fixture_no_finish, fixture_ok"
      "fixture_ok|unexpected argument fixture_ok"
      "--svg|out.svg|--svg draws one level: choose it with --level"
      "--check|--force|--check writes nothing"
      "--check=1|unknown option --check=1")
  foreach(_case IN LISTS _cases)
    string(REPLACE "|" ";" _parts "${_case}")
    list(POP_BACK _parts _expect)
    run_tool(${_parts})
    expect_rc(2)
    expect_output("${_expect}")
  endforeach()
  expect_build_files(fixture_ok.json)
  execute_process(COMMAND ${_emu} "${TOOL}" --res "${SCRATCH}/absent" RESULT_VARIABLE RC OUTPUT_VARIABLE OUT
                  ERROR_VARIABLE OUT)
  expect_rc(2)
  expect_output("--res .*absent is not a folder")

elseif(SCENARIO STREQUAL "sweep")
  # The tempo sweep builds and validates at every tempo and writes nothing in the resource tree.
  fresh_res()
  file(GLOB_RECURSE _before RELATIVE "${SCRATCH}/res" "${SCRATCH}/res/*")
  set(_report "${SCRATCH}/sweep.json")
  # A coin jump between ground taps a beat apart: from 150 bpm the player is still in the air.
  run_tool(--sweep sweep_coin --bpm 120:160:10 -j 4 --report "${_report}")
  expect_rc(0)
  expect_output("\n 120  sweep_coin +0  pass .* pass")
  expect_output("\n 130  sweep_coin +0  pass .* pass")
  foreach(_bpm 150 160)
    expect_output("\n ${_bpm}  sweep_coin +1  pass .* FAIL +20.0:2.0: coin_jump needs the player on the ground")
  endforeach()
  expect_output("SWEEP sweep_coin passes at 120-1[34]0 \\([23] of 5\\)")
  expect_field("${_report}" "sweep_coin" song)
  expect_field("${_report}" "120" passing 0)
  expect_field("${_report}" "160" rows 4 bpm)
  expect_field("${_report}" "OFF" rows 4 passes)
  file(GLOB_RECURSE _after RELATIVE "${SCRATCH}/res" "${SCRATCH}/res/*")
  if(NOT _before STREQUAL _after)
    message(FATAL_ERROR "the sweep changed the resource tree: '${_before}' became '${_after}'")
  endif()
  # A service level is not held to the 45-140 s rule; the same level that is not a service level is,
  # and a tempo passes only when every swept chart does.
  run_tool(--sweep sweep_service --bpm 128:128:1)
  expect_rc(0)
  expect_output(" 128  sweep_service +0  pass .* 0 \\(\\+1\\) .* pass")
  run_tool(--sweep sweep_short,sweep_service --bpm 120:130:10)
  expect_rc(1)
  expect_output(" 120  sweep_short .* FAIL +warning: duration 18.0 s outside 45–140 s")
  expect_output("SWEEP sweep_short,sweep_service passes at no tempo \\(0 of 2\\)")
  # A wave's pilot presses above the drop's band are expected; a cube drop as dense is not.
  run_tool(--sweep sweep_wave --bpm 128:128:1 --no-windows)
  expect_rc(0)
  expect_output(" 128  sweep_wave .* 0 \\(\\+1\\) .* pass")
  run_tool(--sweep sweep_cube --bpm 128:128:1 --no-windows)
  expect_rc(1)
  expect_output(" 128  sweep_cube .* FAIL +warning: density 2.13 taps/s in drop1 outside 0.7–0.9")
  file(GLOB_RECURSE _after RELATIVE "${SCRATCH}/res" "${SCRATCH}/res/*")
  if(NOT _before STREQUAL _after)
    message(FATAL_ERROR "a sweep changed the resource tree: '${_before}' became '${_after}'")
  endif()

elseif(SCENARIO STREQUAL "sweep_usage")
  # Refused sweeps exit 2 before anything is built.
  fresh_res()
  set(_bpm "--bpm needs A:B:STEP in whole numbers, 40 <= A <= B <= 300, STEP above 0, not")
  set(_alone "it cannot go with --check, --force, --level or --svg")
  set(_cases
      "--sweep|sweep_coin|--sweep needs --bpm A:B:STEP"
      "--bpm|120:130:10|--bpm sets the tempos of a --sweep"
      "--sweep|,sweep_coin|--bpm|120:130:10|--sweep needs chart ids joined by commas"
      "--sweep|sweep_coin|--bpm|120:130|${_bpm} 120:130"
      "--sweep|sweep_coin|--bpm|120.5:130:1|${_bpm} 120.5:130:1"
      "--sweep|sweep_coin|--bpm|39:100:1|${_bpm} 39:100:1"
      "--sweep|sweep_coin|--bpm|130:120:1|${_bpm} 130:120:1"
      "--sweep|sweep_coin|--bpm|100:301:1|${_bpm} 100:301:1"
      "--sweep|sweep_coin|--bpm|100:120:0|${_bpm} 100:120:0"
      "--sweep|sweep_coin|--bpm|40:300:1|--bpm 40:300:1 makes 261 tempos. at most 200"
      "--sweep|sweep_coin|--bpm|120:130:10|--check|${_alone}"
      "--sweep|sweep_coin|--bpm|120:130:10|--force|${_alone}"
      "--sweep|sweep_coin|--bpm|120:130:10|--level|sweep_coin|${_alone}"
      "--sweep|sweep_coin|--bpm|120:130:10|--svg|x.svg|${_alone}"
      "--sweep|nope|--bpm|120:130:10|no chart for level nope \\(charts: sweep_coin, sweep_cube"
      "--sweep|sweep_coin,sweep_coin|--bpm|120:130:10|sweep_coin is listed twice"
      "--sweep|sweep_coin,sweep_short|--bpm|120:130:10|sweep_coin plays sweep_coin, sweep_short plays sweep_short: the charts of one sweep share one song")
  foreach(_case IN LISTS _cases)
    string(REPLACE "|" ";" _parts "${_case}")
    list(POP_BACK _parts _expect)
    run_tool(${_parts})
    expect_rc(2)
    expect_output("${_expect}")
  endforeach()

elseif(SCENARIO STREQUAL "catalog")
  # A whole --check holds the catalogue's repeated facts to the charts: "bpm" to the beat file,
  # "world", "tier" and "difficulty" to the chart; a chart without a tier wants an entry without one,
  # and a chart without a world an entry whose "world" is "w1" or absent. A "coming" entry is skipped;
  # no catalogue checks nothing; a catalogue that does not parse fails in one line.
  fresh_res()
  run_tool()
  expect_rc(0)
  run_tool(--check)
  expect_rc(0)
  if(OUT MATCHES "catalog")
    message(FATAL_ERROR "a tree without a catalogue was checked against one:\n${OUT}")
  endif()
  file(WRITE "${SCRATCH}/res/levels/catalog.json" [=[{"levels": [
    {"id": "sweep_coin", "world": "w1", "difficulty": 1, "bpm": 120},
    {"id": "sweep_wave", "world": "w1", "difficulty": 2, "bpm": 128},
    {"id": "sweep_cube", "coming": true, "world": "w9", "difficulty": 7, "bpm": 1, "tier": "hard"},
    {"id": "sweep_short", "world": "w1", "difficulty": 1, "bpm": 128, "tier": "easy"},
    {"id": "sweep_service", "world": "w2", "difficulty": 1, "bpm": 128},
    {"id": "no_such_level", "bpm": 1}
  ]}]=])
  run_tool(--check)
  expect_rc(1)
  string(REGEX MATCHALL "LEVEL_ERROR[^\n]*" _errors "${OUT}")
  set(_want
      "LEVEL_ERROR sweep_coin: levels/catalog.json: \"bpm\" is 120, its beat file's is 128"
      "LEVEL_ERROR sweep_wave: levels/catalog.json: the entry lacks \"tier\" (the chart's is \"easy\")"
      "LEVEL_ERROR sweep_short: levels/catalog.json: \"tier\" is \"easy\", the chart has none"
      "LEVEL_ERROR sweep_service: levels/catalog.json: \"world\" is \"w2\", the chart has none (\"w1\" or no key)")
  if(NOT _errors STREQUAL _want)
    message(FATAL_ERROR "expected the catalogue lines '${_want}', got:\n${OUT}")
  endif()
  # The same chart without a world passes with "w1" or without the key.
  foreach(_world "\"world\": \"w1\", " "")
    file(WRITE "${SCRATCH}/res/levels/catalog.json"
         "{\"levels\": [{\"id\": \"sweep_service\", ${_world}\"difficulty\": 1, \"bpm\": 128}]}")
    run_tool(--check)
    expect_rc(0)
  endforeach()
  file(WRITE "${SCRATCH}/res/levels/catalog.json" "{\"levels\": [")
  run_tool(--check)
  expect_rc(1)
  string(REGEX MATCHALL "LEVEL_ERROR[^\n]*" _errors "${OUT}")
  if(NOT _errors STREQUAL "LEVEL_ERROR catalog: levels/catalog.json does not parse as JSON")
    message(FATAL_ERROR "expected one line for the broken catalogue, got:\n${OUT}")
  endif()
elseif(SCENARIO STREQUAL "hostile")
  # Hostile inputs of a build: a beat file nested 10,000 deep, tempi that would size the build by the
  # tempo, and a decoration atlas nested as deep. Each is refused with its error line; the committed
  # level is never replaced by what a refused input built.
  set(_beats "${SCRATCH}/res/audio/music/fixture_ok.beats.json")
  string(REPEAT "[" 10000 _open)
  string(REPEAT "]" 10000 _close)
  set(_timing "\"first_downbeat_sec\": 0.5, \"duration_sec\": 24.0, \"offset_sec\": 0.0")
  set(_cases
      "{\"bpm\": 128.0, ${_timing}, \"x\": ${_open}${_close}}|no beats.json for fixture_ok"
      "{\"bpm\": 1e-300, ${_timing}}|bad beats.json for fixture_ok"
      "{\"bpm\": 1e9, ${_timing}}|bad beats.json for fixture_ok")
  foreach(_case IN LISTS _cases)
    string(REPLACE "|" ";" _parts "${_case}")
    list(GET _parts 0 _text)
    list(GET _parts 1 _expect)
    fresh_res()
    file(WRITE "${_beats}" "${_text}")
    run_tool(--level fixture_ok)
    expect_rc(1)
    expect_output("LEVEL_ERROR fixture_ok: ${_expect}")
    expect_same_file("${SCRATCH}/res/levels/build/fixture_ok.json" "${_golden_level}")
  endforeach()
  fresh_res()
  file(WRITE "${SCRATCH}/res/art/game/worlds/w1/deco_atlas.json" "{\"sprites\": ${_open}${_close}}")
  run_tool(--level fixture_ok)
  expect_rc(0)
  expect_output("LEVEL_WARNING fixture_ok: AutoDecor: art/game/worlds/w1/deco_atlas.json is not a JSON object")
  expect_same_file("${SCRATCH}/res/levels/build/fixture_ok.json" "${_golden_level}")
  # A committed level file nested 10,000 deep or of 200 MB (sparse, so the test writes nothing) is
  # compared, never parsed: --check reports it as differing, and a build replaces it.
  set(_committed "${SCRATCH}/res/levels/build/fixture_ok.json")
  foreach(_kind nested huge)
    fresh_res()
    if(_kind STREQUAL "nested")
      file(WRITE "${_committed}" "{\"meta\": ${_open}${_close}}")
    else()
      execute_process(COMMAND truncate -s 200M "${_committed}" RESULT_VARIABLE _t)
      if(_t)
        message(FATAL_ERROR "cannot make a sparse file with truncate")
      endif()
    endif()
    run_tool(--level fixture_ok --check)
    expect_rc(1)
    expect_output("LEVEL_ERROR fixture_ok: levels/build/fixture_ok.json differs from the rebuilt level")
    run_tool(--level fixture_ok)
    expect_rc(0)
    expect_same_file("${_committed}" "${_golden_level}")
  endforeach()

else()
  message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()
