#!/bin/sh
# Drives a file dialog in a real window as a person would, on a virtual X display.
#
# usage: drive_locate_dialog.sh zenity|common-dialog PROGRAM [ARGUMENT...]
#
# Starts Xvfb on a free display (for the common dialog, joins instead the display of the
# Wine prefix's desktop, whose number is in $KORVANE_WINE_DESKTOP/display), makes a file
# intro.avi in a scratch directory, and runs PROGRAM on that display with KORVANE_E2E_PICKED set to the path the dialog will give back
# for it (a Windows path under Wine's drive Z: for the common dialog). PROGRAM must show a
# dialog titled "Locate Intro [intro.avi]". The driver finds that window by its title,
# focuses it, types the file's path into the dialog and confirms; it exits with PROGRAM's
# exit code, and with 1 when the window never came, the program did not end, or Xvfb,
# xdotool or zenity is missing. Every wait is bounded.
set -u
. "$(dirname "$0")/../support/virtual_display.sh"

kind=$1
shift
title_pattern='^Locate Intro \[intro\.avi\]$'

require_programs Xvfb xdotool
if [ "$kind" = zenity ]; then
    require_programs zenity
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-e2e-XXXXXX") || exit 1
program_pid=
finish() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null
    fi
    stop_virtual_display
    rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 1' HUP INT TERM

program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_running; }
dialog_window() { xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1; }
dialog_shown() { [ -n "$(dialog_window)" ] || program_ended; }

touch "$scratch/intro.avi"
case "$kind" in
zenity)
    typed="$scratch/intro.avi"
    expected="$typed"
    ;;
common-dialog)
    # Wine shows the host's root directory as drive Z:.
    typed="Z:$(printf '%s' "$scratch/intro.avi" | tr / '\\')"
    expected="$typed"
    ;;
*)
    echo "unknown dialog kind: $kind"
    exit 1
    ;;
esac

if [ "$kind" = common-dialog ]; then
    # Wine draws every window of a prefix through its desktop's display.
    if [ ! -s "${KORVANE_WINE_DESKTOP:-}/display" ]; then
        echo "the Wine prefix's desktop has no display (KORVANE_WINE_DESKTOP='${KORVANE_WINE_DESKTOP:-}')"
        exit 1
    fi
    DISPLAY=:$(cat "$KORVANE_WINE_DESKTOP/display")
    export DISPLAY
else
    start_virtual_display "$scratch"
fi
unset WAYLAND_DISPLAY

KORVANE_E2E_PICKED=$expected "$@" >"$scratch/program.log" 2>&1 &
program_pid=$!

# The prefix and its session are set up before the test; a dialog comes within seconds.
if ! wait_for 30 dialog_shown || program_ended; then
    echo "no window titled like $title_pattern appeared"
    cat "$scratch/program.log"
    exit 1
fi

# Bare Xvfb has no window manager, so the window is given the focus directly. A dialog
# may still be reading the typed path's directory when Return comes and let it pass; so
# Return is pressed again while the dialog stays open, and the path typed again after that.
attempt=1
while program_running && [ "$attempt" -le 3 ]; do
    window=$(dialog_window)
    if [ -n "$window" ]; then
        xdotool windowfocus --sync "$window"
        case "$kind" in
        zenity)
            # Ctrl+L opens the location field, with its text selected.
            xdotool key --clearmodifiers ctrl+l
            ;;
        common-dialog)
            # The file-name field has the focus; select its text to type over it.
            xdotool key --clearmodifiers Home shift+End
            ;;
        esac
        xdotool type --clearmodifiers --delay 20 "$typed"
        presses=1
        while program_running && [ "$presses" -le 5 ]; do
            xdotool key --clearmodifiers Return
            wait_for 2 program_ended
            presses=$((presses + 1))
        done
    fi
    attempt=$((attempt + 1))
done

if ! wait_for 30 program_ended; then
    echo "the program did not end after the dialog was confirmed"
    cat "$scratch/program.log"
    exit 1
fi
wait "$program_pid"
status=$?
program_pid=
cat "$scratch/program.log"
exit "$status"
