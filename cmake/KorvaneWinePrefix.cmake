# The Wine prefix and session that a test run of a Windows build shares, as the two tests of
# its CTest fixture run them (KorvaneTesting.cmake registers both):
#
#   cmake -D ACTION=setup|cleanup -D WINE_LOADER=<loader> -D WINESERVER=<wineserver>
#         -D WINE_ENVIRONMENT=<VAR=value;...> -D SESSION_SCRIPT=<wine_desktop_session.sh>
#         -D DESKTOP_DISPLAY=none|virtual -P KorvaneWinePrefix.cmake
#
# setup   stops whatever a previous run left in the prefix, removes the prefix, builds a new
#         one, and starts the session that the run's tests join.
# cleanup ends the session: the wineserver and every process still running in the prefix,
#         and with the desktop its display. It fails when the desktop had closed before.
#
# Why a session: the first Wine process of a prefix starts the wineserver and Wine's own
# background processes (services, device drivers, and the desktop once a window is made),
# and they inherit that process's output. ctest counts a test as running until everything
# holding its output has closed it, so the test that happened to start them would run until
# the last Wine process of the run ended, and time out. Here they are started with their
# output in <prefix>/session.log, and a desktop process is kept open for the whole run (the
# desktop would otherwise close a second after each last window, and the next test to make a
# window would start it again). Joining a running session also takes a test program's start
# from about half a second to a few hundredths.
#
# The session never uses its caller's display. With DESKTOP_DISPLAY=none its desktop has no
# display at all: a window cannot open, and a program that tries fails at once. With
# virtual, the desktop runs on an X server of the session's own, started with it and ended
# with it, for the tests that drive a window (its number is in <prefix>/desktop/display).
#
# WINEPREFIX is one of the WINE_ENVIRONMENT entries; every Wine process started here gets all of them.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/KorvaneWineEnvironment.cmake)
korvane_wine_environment_enter("${WINE_ENVIRONMENT}")
# Nothing of the session reaches the caller's display; a virtual desktop gets one of its own below.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
set(prefix "$ENV{WINEPREFIX}")
if(NOT IS_ABSOLUTE "${prefix}")
  message(FATAL_ERROR "WINE_ENVIRONMENT must name an absolute WINEPREFIX, got '${prefix}'")
endif()
set(session_log "${prefix}/session.log")
if(NOT DESKTOP_DISPLAY MATCHES "^(none|virtual)$")
  message(FATAL_ERROR "DESKTOP_DISPLAY must be none or virtual, got '${DESKTOP_DISPLAY}'")
endif()
# The desktop's keeper (its process number in <desktop_dir>/keeper) and, with a virtual
# display, that display's number in <desktop_dir>/display while the session runs.
set(desktop_dir "${prefix}/desktop")

function(check what result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}) for the prefix ${prefix}")
  endif()
endfunction()

# Ends every process of the prefix and waits until its wineserver is gone. No server running
# is the usual case, not an error. A wineserver is found through its prefix's directory, so
# the prefix is never removed before its server has stopped: the server would run on unseen.
function(stop_session)
  if(NOT EXISTS "${prefix}")
    return()
  endif()
  execute_process(COMMAND "${WINESERVER}" -k RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND "${WINESERVER}" -w TIMEOUT 60 RESULT_VARIABLE result)
  check("waiting for the wineserver to stop" "${result}")
endfunction()

function(make_prefix)
  file(REMOVE_RECURSE "${prefix}")
  execute_process(COMMAND "${WINE_LOADER}" wineboot --init TIMEOUT 600 RESULT_VARIABLE result)
  check("wineboot --init" "${result}")
  # wineboot returns while the processes it started still write the prefix; the registry
  # reaches its files when the wineserver ends.
  execute_process(COMMAND "${WINESERVER}" -w TIMEOUT 600 RESULT_VARIABLE result)
  check("waiting for the prefix to be written" "${result}")
  if(NOT EXISTS "${prefix}/system.reg")
    message(FATAL_ERROR "wineboot --init left no registry in ${prefix}")
  endif()
endfunction()

# The state letter of the session's keeper (R, S, D while it runs), empty when it is gone.
function(keeper_state variable)
  set(state "")
  if(EXISTS "${desktop_dir}/keeper")
    file(READ "${desktop_dir}/keeper" keeper)
    if(EXISTS "/proc/${keeper}/cmdline")
      # Its arguments are NUL-separated, which STRINGS reads as separate strings.
      file(STRINGS "/proc/${keeper}/cmdline" command_line)
      # The number may have gone to another process since.
      if(command_line MATCHES "wine_desktop_session")
        file(READ "/proc/${keeper}/stat" stat)
        string(REGEX REPLACE "^.*\\) ([A-Z]).*$" "\\1" state "${stat}")
      endif()
    endif()
  endif()
  set(${variable} "${state}" PARENT_SCOPE)
endfunction()

function(start_session)
  # The desktop process and, around it, the process that keeps it open and, for a virtual
  # display, gives it one of its own (wine_desktop_session.sh); the shell puts it in the
  # background, detached from this test's output.
  file(MAKE_DIRECTORY "${desktop_dir}")
  execute_process(COMMAND sh -c "sh \"$0\" \"$1\" \"$2\" \"$3\" </dev/null >>\"$4\" 2>&1 & echo $!"
                          "${SESSION_SCRIPT}" "${WINE_LOADER}" "${desktop_dir}" "${DESKTOP_DISPLAY}" "${session_log}"
                  OUTPUT_VARIABLE keeper OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  check("starting the desktop" "${result}")
  if(DESKTOP_DISPLAY STREQUAL "virtual")
    execute_process(COMMAND sh -c "until [ -s \"$0\" ] || ! kill -0 $1 2>/dev/null; do sleep 0.1; done"
                            "${desktop_dir}/display" "${keeper}"
                    TIMEOUT 60 RESULT_VARIABLE result)
    check("waiting for the desktop's display" "${result}")
    if(NOT EXISTS "${desktop_dir}/display")
      file(READ "${session_log}" log)
      message(FATAL_ERROR "The desktop of ${prefix} got no display:\n${log}")
    endif()
    file(STRINGS "${desktop_dir}/display" display LIMIT_COUNT 1)
    set(ENV{DISPLAY} ":${display}")
  endif()
  # Asking for the desktop window returns once the desktop exists; the extra arguments that
  # rundll32 passes are ignored by the call.
  execute_process(COMMAND sh -c "\"$0\" rundll32 user32.dll,GetDesktopWindow </dev/null >>\"$1\" 2>&1"
                          "${WINE_LOADER}" "${session_log}"
                  TIMEOUT 120 RESULT_VARIABLE result)
  check("waiting for the desktop" "${result}")
  # The keeper must still run: if it exited, the desktop closes with the next test.
  file(WRITE "${desktop_dir}/keeper" "${keeper}")
  keeper_state(state)
  if(NOT state MATCHES "^[RSD]$")
    file(READ "${session_log}" log)
    message(FATAL_ERROR "The desktop of ${prefix} did not stay open (process ${keeper}, state '${state}'):\n${log}")
  endif()
endfunction()

if(ACTION STREQUAL "setup")
  stop_session()
  make_prefix()
  start_session()
elseif(ACTION STREQUAL "cleanup")
  # A desktop that closed during the run was started again by the next test that made a
  # window, holding that test's output open; the run must not pass as if nothing happened.
  keeper_state(state)
  stop_session()
  if(NOT state MATCHES "^[RSD]$")
    file(READ "${session_log}" log)
    message(FATAL_ERROR "The desktop of ${prefix} closed during the run:\n${log}")
  endif()
else()
  message(FATAL_ERROR "ACTION must be setup or cleanup, got '${ACTION}'")
endif()
