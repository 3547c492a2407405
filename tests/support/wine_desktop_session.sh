#!/bin/sh
# The desktop of a Wine test session, on an X server of its own.
#
# usage: wine_desktop_session.sh LOADER DIRECTORY
#
# Starts Xvfb on a free display (its number goes to DIRECTORY/display once it accepts
# clients, its log to DIRECTORY/xvfb.log), then runs the prefix's desktop process,
# `LOADER explorer /desktop`, on that display for as long as the desktop lives: until the
# prefix's wineserver is stopped. Then it stops Xvfb, so the display goes with the session.
#
# A display of the session's own, chosen by the server itself, means that a test run
# needs no display from whoever starts it, and that no other program's X server, started
# or stopped at any moment, is ever the one the desktop stands on.
set -u
. "$(dirname "$0")/virtual_display.sh"

loader=$1
directory=$2

trap 'stop_virtual_display; exit 1' HUP INT TERM
start_virtual_display "$directory"
unset WAYLAND_DISPLAY
"$loader" explorer /desktop
status=$?
stop_virtual_display
exit "$status"
