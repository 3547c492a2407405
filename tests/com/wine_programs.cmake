# Running Wine's own programs (regsvr32, reg, winepath) from a CMake script, for the scripts
# of this directory. WINE_LOADER is the loader of the build's target; the Wine environment
# (WINEPREFIX and the rest) comes from the test's ENVIRONMENT.

# Runs `program args...` under Wine; sets <prefix>_RESULT and <prefix>_OUTPUT (standard
# output and error together, carriage returns removed). None of these programs shows a
# window, so they run without a display: a window that opens all the same (a locate dialog
# after a failed search) then fails at once instead of waiting for a person. A program
# that hangs anyway is stopped.
function(wine_run prefix program)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY "${WINE_LOADER}" ${program} ${ARGN}
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result TIMEOUT 60)
  string(REPLACE "\r" "" output "${output}")
  set(${prefix}_RESULT "${result}" PARENT_SCOPE)
  set(${prefix}_OUTPUT "${output}" PARENT_SCOPE)
endfunction()

# The Windows form of a host path, as the Wine programs and the library see it.
function(wine_path variable path)
  wine_run(winepath winepath -w "${path}")
  string(STRIP "${winepath_OUTPUT}" windows_path)
  if(NOT winepath_RESULT EQUAL 0 OR windows_path STREQUAL "")
    message(FATAL_ERROR "winepath -w ${path} failed (${winepath_RESULT}): ${winepath_OUTPUT}")
  endif()
  set(${variable} "${windows_path}" PARENT_SCOPE)
endfunction()

# Fails unless `reg query <key> /s` shows exactly `expected`: the key, its values and its
# sub-keys as reg lays them out, blank lines between keys.
function(expect_registry_tree key expected)
  wine_run(query reg query "${key}" /s)
  string(STRIP "${query_OUTPUT}" shown)
  string(STRIP "${expected}" expected)
  if(NOT query_RESULT EQUAL 0 OR NOT shown STREQUAL expected)
    message(SEND_ERROR "reg query ${key} (exit ${query_RESULT}) showed\n${shown}\ninstead of\n${expected}")
  endif()
endfunction()

# Fails unless `reg query <key>` finds no such key.
function(expect_no_registry_key key)
  wine_run(query reg query "${key}")
  if(query_RESULT EQUAL 0)
    message(SEND_ERROR "${key} is still there:\n${query_OUTPUT}")
  endif()
endfunction()
