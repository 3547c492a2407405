#!/bin/sh
# Runs the README's demonstration with its real locate dialog on a virtual X display,
# and answers the dialog as a person would: the dialog's window is found by its title,
# the path that the demonstration names is typed into it and confirmed. Passes when
# that one file comes back `picked` and every other entry of the playlist `moved` or
# `found`, with no second dialog.
#
# usage: drive_relink_demo.sh DEMO-SCRIPT KORVANE
#
# Fails when Xvfb, xdotool or zenity is missing. Every wait is bounded.
set -u
# shellcheck source=../support/virtual_display.sh
. "$(dirname "$0")/../support/virtual_display.sh"

demo_script=$1
tool=$2
title_pattern='^Locate was in .*/Artist B/Live \(1 of 1\) \[Encore\.flac\]$'

require_programs Xvfb xdotool zenity

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-relink-e2e-XXXXXX") || exit 1
demo_pid=
finish() {
    if [ -n "$demo_pid" ]; then
        kill "$demo_pid" 2>/dev/null
    fi
    stop_virtual_display
    rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 1' HUP INT TERM

demo_running() { kill -0 "$demo_pid" 2>/dev/null; }
demo_ended() { ! demo_running; }
dialog_window() { xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n 1; }
dialog_shown() { [ -n "$(dialog_window)" ] || demo_ended; }
fail() {
    echo "$1"
    cat "$scratch/demo.log"
    exit 1
}

start_virtual_display "$scratch"
unset WAYLAND_DISPLAY
# No session bus here: zenity's settings stay in memory instead of warning at each change.
GSETTINGS_BACKEND=memory
export GSETTINGS_BACKEND

sh "$demo_script" "$tool" >"$scratch/demo.log" 2>&1 &
demo_pid=$!

if ! wait_for 60 dialog_shown || demo_ended; then
    fail "no window titled like $title_pattern appeared"
fi
pick=$(sed -n 's/^In the dialog, pick //p' "$scratch/demo.log")
[ -n "$pick" ] || fail "the demonstration named no file to pick"

# Bare Xvfb has no window manager, so the window is given the focus directly; Return is
# pressed again while the dialog stays open, and the path typed again after that.
attempt=1
while demo_running && [ -n "$(dialog_window)" ] && [ "$attempt" -le 3 ]; do
    window=$(dialog_window)
    xdotool windowfocus --sync "$window"
    # Ctrl+L opens the location field, with its text selected.
    xdotool key --clearmodifiers ctrl+l
    xdotool type --clearmodifiers --delay 20 "$pick"
    presses=1
    while demo_running && [ -n "$(dialog_window)" ] && [ "$presses" -le 5 ]; do
        xdotool key --clearmodifiers Return
        wait_for 2 demo_ended
        presses=$((presses + 1))
    done
    attempt=$((attempt + 1))
done

if ! wait_for 30 demo_ended; then
    fail "the demonstration did not end after the dialog was confirmed"
fi
wait "$demo_pid"
status=$?
demo_pid=
cat "$scratch/demo.log"

[ "$status" -eq 0 ] || { echo "the demonstration exited with $status"; exit 1; }
# The report: PLAYLIST:LINE, outcome, old entry, new entry.
results=$(grep -c '^favourites\.m3u8:[0-9]*	' "$scratch/demo.log")
picked=$(grep -c '	picked	.*Encore (live)\.flac$' "$scratch/demo.log")
others=$(grep -c '^favourites\.m3u8:[0-9]*	\(moved\|found\)	' "$scratch/demo.log")
[ "$results" -eq 6 ] && [ "$picked" -eq 1 ] && [ "$others" -eq 5 ] ||
    { echo "expected the pick and five entries moved or found"; exit 1; }
