#!/bin/sh
# The desktop of a Wine test session, with no display or on an X server of its own.
#
# usage: wine_desktop_session.sh LOADER HOLDER DIRECTORY none|virtual 3>ANNOUNCEMENT
#
# Runs HOLDER (wine_desktop_holder_win32.cpp), which has Wine start the prefix's desktop
# and keeps it open, for as long as the session lives: until the prefix's wineserver is
# stopped. The desktop is started the way every test program would start it, so no other
# program of the session can start a second one that this one's would lose to. With none,
# the desktop has no display. With virtual, Xvfb is started first on a free display (its
# number goes to DIRECTORY/display, its log to DIRECTORY/xvfb.log), the desktop runs on it,
# and Xvfb is stopped when the holder has ended, so the display goes with the session.
# Never the caller's display: no other program's X server, started or stopped at any
# moment, is ever one that the desktop stands on.
#
# Once the holder has the desktop, one line "PID DISPLAY" (this script's process number,
# and the display's number or none) goes to descriptor 3, which is then closed: that line
# is the session's word that it is ready, and nothing it starts keeps descriptor 3 open,
# so that a reader of it sees its end then (or at once when the session could not start).
# The setup starts this script in a session of its own (setsid), so that no signal meant
# for the test run's process group reaches the desktop or its X server.
set -u
. "$(dirname "$0")/virtual_display.sh"

loader=$1
holder=$2
directory=$3
display=$4

unset DISPLAY WAYLAND_DISPLAY
number=none
if [ "$display" = virtual ]; then
    trap 'stop_virtual_display; exit 1' HUP INT TERM
    start_virtual_display "$directory"
    number=${DISPLAY#:}
fi

# The holder's first line is the announcement; the rest of what it and the Wine processes
# it starts (the desktop's among them) write goes on to the session's log.
announce() {
    read -r word || word=
    if [ "$word" = desktop ]; then
        echo "$$ $number" >&3
    else
        echo "the desktop's holder did not get the desktop"
    fi
    exec 3>&-
    cat
}
"$loader" "$holder" </dev/null 3>&- | announce &
exec 3>&-
wait "$!"
stop_virtual_display
