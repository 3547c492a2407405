#!/bin/sh
# Drives a file dialog in a real window as a person would, on a virtual X display.
#
# usage: drive_locate_dialog.sh KIND ACTION PROGRAM [ARGUMENT...]
#   KIND    zenity, portal (the desktop portal's own dialog, on a private session bus with
#           the GTK portal) or common-dialog (Windows', under Wine)
#   ACTION  pick: type the file's path and confirm; PROGRAM's exit code is the outcome
#           cancel: press Escape; PROGRAM's exit code is the outcome
#           kill: kill PROGRAM while its dialog is open; the dialog must go with it
#
# Starts Xvfb on a free display (for the common dialog, joins instead the display of the
# Wine prefix's desktop, whose number is in $KORVANE_WINE_DESKTOP/display), makes a file
# intro.avi in a scratch directory, and runs PROGRAM on that display with
# KORVANE_E2E_PICKED set to the path the dialog will give back for it (a Windows path
# under Wine's drive Z: for the common dialog). PROGRAM must show a dialog titled
# "Locate Intro [intro.avi]" that opens in the scratch directory. The driver finds that
# window by its title, focuses it and acts; it exits with 1 when the window never came, the
# program did not end, or a program the kind needs is missing. Every wait is bounded.
set -u
# shellcheck source=../support/virtual_display.sh
. "$(dirname "$0")/../support/virtual_display.sh"

kind=$1
action=$2
shift 2
title_pattern='^Locate Intro \[intro\.avi\]$'

require_programs Xvfb xdotool
case "$kind" in
zenity) require_programs zenity ;;
portal) require_programs dbus-daemon dbus-send /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gtk ;;
esac

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvane-e2e-XXXXXX") || exit 1
program_pid=
bus_pid=
finish() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null
    fi
    if [ -n "$bus_pid" ]; then
        # The portals leave with their bus; the document portal's mount goes with it.
        kill "$bus_pid" 2>/dev/null
        wait "$bus_pid" 2>/dev/null
        fusermount3 -u "$scratch/run/doc" 2>/dev/null
        wait_for 10 sh -c "! mountpoint -q '$scratch/run/doc'"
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
dialog_gone() { [ -z "$(dialog_window)" ]; }

# A private session bus on which the desktop portal and its GTK dialogs start on demand, as
# in a GNOME session; they see this display and keep their state in the scratch directory.
start_portal_bus() {
    mkdir -p "$scratch/run" "$scratch/home"
    chmod 700 "$scratch/run"
    # The daemon writes its address into a pipe once it listens (or closes it unwritten when
    # it fails); the bus is taken as ready when it has answered a call of its own.
    mkfifo "$scratch/bus" || exit 1
    XDG_RUNTIME_DIR=$scratch/run HOME=$scratch/home XDG_CURRENT_DESKTOP=GNOME NO_AT_BRIDGE=1 \
        dbus-daemon --session --nofork --print-address=3 3>"$scratch/bus" >"$scratch/bus.log" 2>&1 &
    bus_pid=$!
    DBUS_SESSION_BUS_ADDRESS=$(timeout 30 head -n 1 "$scratch/bus")
    if [ -z "$DBUS_SESSION_BUS_ADDRESS" ] ||
        ! dbus-send --bus="$DBUS_SESSION_BUS_ADDRESS" --print-reply --reply-timeout=30000 \
            --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null; then
        echo "the session bus did not start:"
        cat "$scratch/bus.log"
        exit 1
    fi
    KORVANE_DIALOG=portal
    export DBUS_SESSION_BUS_ADDRESS KORVANE_DIALOG
}

touch "$scratch/intro.avi"
expected="$scratch/intro.avi"
case "$kind" in
zenity)
    # A bare name is taken in the folder the dialog shows: this one finds the file only
    # when the dialog opened where the missing file was.
    typed=intro.avi
    KORVANE_DIALOG=zenity
    export KORVANE_DIALOG
    ;;
portal)
    # The portal of this system does not pass the start folder on to its dialog.
    typed=$expected
    ;;
common-dialog)
    # Wine shows the host's root directory as drive Z:. tr reads '\\' as one backslash.
    # shellcheck disable=SC1003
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
if [ "$kind" = portal ]; then
    start_portal_bus
fi

KORVANE_E2E_PICKED=$expected "$@" >"$scratch/program.log" 2>&1 &
program_pid=$!

# Wine's prefix and session, or the portal's bus, are up before this; a dialog comes within seconds.
if ! wait_for 60 dialog_shown || program_ended; then
    echo "no window titled like $title_pattern appeared"
    cat "$scratch/program.log"
    exit 1
fi

if [ "$action" = kill ]; then
    kill -KILL "$program_pid"
    wait "$program_pid" 2>/dev/null
    program_pid=
    if ! wait_for 30 dialog_gone; then
        echo "the dialog stayed open after its host was killed"
        exit 1
    fi
    exit 0
fi

# Bare Xvfb has no window manager, so the window is given the focus directly. A dialog
# may still be reading the typed path's directory when Return comes and let it pass, or
# not take keys yet just after it appeared; so each key is pressed again while the dialog
# stays open, and the path typed again after that.
attempt=1
while program_running && [ "$attempt" -le 3 ]; do
    window=$(dialog_window)
    if [ -n "$window" ]; then
        xdotool windowfocus --sync "$window"
        if [ "$action" = cancel ]; then
            confirm=Escape
        else
            confirm=Return
            case "$kind" in
            zenity | portal)
                # Ctrl+L opens the location field, with its text selected.
                xdotool key --clearmodifiers ctrl+l
                ;;
            common-dialog)
                # The file-name field has the focus; select its text to type over it.
                xdotool key --clearmodifiers Home shift+End
                ;;
            esac
            xdotool type --clearmodifiers --delay 20 "$typed"
        fi
        presses=1
        while program_running && [ -n "$(dialog_window)" ] && [ "$presses" -le 5 ]; do
            xdotool key --clearmodifiers "$confirm"
            wait_for 2 dialog_gone
            presses=$((presses + 1))
        done
    fi
    attempt=$((attempt + 1))
done

if ! wait_for 30 program_ended; then
    echo "the program did not end after the dialog was closed"
    cat "$scratch/program.log"
    exit 1
fi
wait "$program_pid"
status=$?
program_pid=
cat "$scratch/program.log"
exit "$status"
