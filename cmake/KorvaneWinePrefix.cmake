# The Wine prefix and session that a test run of a Windows build shares, as the two tests of
# its CTest fixture run them (KorvaneTesting.cmake registers both):
#
#   cmake -D ACTION=setup|cleanup -D WINE_LOADER=<loader> -D WINESERVER=<wineserver>
#         -D WINE_ENVIRONMENT=<VAR=value;...> -D SESSION_SCRIPT=<wine_desktop_session.sh>
#         -D DESKTOP_HOLDER=<the holder program> -D DESKTOP_DISPLAY=none|virtual
#         -P KorvaneWinePrefix.cmake
#
# setup   stops whatever a previous run left in the prefix, removes the prefix, builds a new
#         one, and starts the session that the run's tests join.
# cleanup ends the session: the wineserver and every process still running in the prefix,
#         and with the desktop its display. It fails when the desktop had closed before.
#         A second cleanup of the same session (ctest --repeat runs the fixture's tests
#         again too) finds none to end and passes.
#
# Why a session: the first Wine process of a prefix starts the wineserver and Wine's own
# background processes (services, device drivers, and the desktop once a window is made),
# and they inherit that process's output. ctest counts a test as running until everything
# holding its output has closed it, so the test that happened to start them would run until
# the last Wine process of the run ended, and time out. Here they are started with their
# output in <prefix>/session.log, and the desktop is held open for the whole run (it would
# otherwise close a second after each last window, and the next test to make a window would
# start it again). Joining a running session also takes a test program's start from about
# half a second to a few hundredths.
#
# The desktop is held by a program that asks for it (wine_desktop_holder_win32.cpp), so that
# Wine starts it the one way every test program would: a desktop process started by hand
# (`explorer /desktop`) ends at once when another program's request has started one first,
# and its session would then stop the X server under that other desktop, dropping every
# window of the run. The session's own word that the desktop is there ends the wait for it.
#
# The session runs apart from the test run, in a session and process group of its own: no
# signal sent to ctest's group (a terminal's hangup or interrupt, or one that ends the run's
# group) reaches the desktop or its X server, which starts over on a hangup and drops every
# client. It is ended through its wineserver only.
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
# The desktop's keeper (its process number in <desktop_dir>/keeper from setup to cleanup)
# and, with a virtual display, that display's number in <desktop_dir>/display.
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
  # With the holder gone the keeper stops its X server and ends; the next session's display
  # is not started while this one's is still going.
  if(EXISTS "${desktop_dir}/keeper")
    file(READ "${desktop_dir}/keeper" keeper)
    execute_process(COMMAND sh -c "while grep -qs wine_desktop_session /proc/$0/cmdline; do sleep 0.1; done" "${keeper}"
                    TIMEOUT 60 RESULT_VARIABLE result)
    check("waiting for the desktop's keeper to end" "${result}")
    file(REMOVE "${desktop_dir}/keeper")
  endif()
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
  # The keeper (wine_desktop_session.sh) in a session of its own, detached from this test's
  # output; its one line on descriptor 3, read here, comes once the desktop is there, and
  # the descriptor closes then (at once when it could not start). setsid runs in place: a
  # process put in the background by sh leads no process group.
  file(MAKE_DIRECTORY "${desktop_dir}")
  execute_process(COMMAND sh -c "setsid sh \"$0\" \"$1\" \"$2\" \"$3\" \"$4\" 3>&1 </dev/null >>\"$5\" 2>&1 &"
                          "${SESSION_SCRIPT}" "${WINE_LOADER}" "${DESKTOP_HOLDER}" "${desktop_dir}" "${DESKTOP_DISPLAY}"
                          "${session_log}"
                  OUTPUT_VARIABLE announcement OUTPUT_STRIP_TRAILING_WHITESPACE TIMEOUT 180 RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT announcement MATCHES "^([0-9]+) ([0-9]+|none)$")
    file(READ "${session_log}" log)
    message(FATAL_ERROR "The desktop of ${prefix} did not start (${result}, '${announcement}'):\n${log}")
  endif()
  set(keeper "${CMAKE_MATCH_1}")
  file(WRITE "${desktop_dir}/keeper" "${keeper}")
  # The keeper must still run: if it exited, the desktop closes with the next test.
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
  if(NOT EXISTS "${desktop_dir}/keeper")
    # Ended by an earlier cleanup of this run; nothing was started since.
    stop_session()
    return()
  endif()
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
