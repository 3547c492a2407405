#!/bin/sh
# The desktop of a Wine test session, with no display or on an X server of its own.
#
# usage: wine_desktop_session.sh LOADER DIRECTORY none|virtual
#
# Runs the prefix's desktop process, `LOADER explorer /desktop`, for as long as the desktop
# lives: until the prefix's wineserver is stopped. With none, the desktop has no display.
# With virtual, Xvfb is started first on a free display (its number goes to
# DIRECTORY/display once it accepts clients, its log to DIRECTORY/xvfb.log), the desktop
# runs on it, and Xvfb is stopped when the desktop has ended, so the display goes with the
# session. Never the caller's display: no other program's X server, started or stopped at
# any moment, is ever one that the desktop stands on.
set -u
. "$(dirname "$0")/virtual_display.sh"

loader=$1
directory=$2
display=$3

unset DISPLAY WAYLAND_DISPLAY
if [ "$display" = virtual ]; then
    trap 'stop_virtual_display; exit 1' HUP INT TERM
    start_virtual_display "$directory"
fi
"$loader" explorer /desktop
status=$?
stop_virtual_display
exit "$status"
