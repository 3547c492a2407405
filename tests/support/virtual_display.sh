# shellcheck shell=sh
# Shared by the scripts that drive a dialog in a real window: sourced, not run.
#
# require_programs PROGRAM...   fails the test (exit 1) when one of them is missing
# wait_for SECONDS COMMAND...   polls COMMAND every tenth of a second until it succeeds;
#                               fails when SECONDS have passed first
# start_virtual_display DIR     starts Xvfb on a free display, exports DISPLAY, and records
#                               the server's pid in xvfb_pid and its number in DIR/display
#                               (its log goes to DIR/xvfb.log); fails (exit 1) when the
#                               server has not said within 30 s that it takes clients
# stop_virtual_display          stops that server, if one was started

require_programs() {
    for program in "$@"; do
        if ! command -v "$program" >/dev/null 2>&1; then
            echo "$program is not installed"
            exit 1
        fi
    done
}

wait_for() {
    deadline=$(($(date +%s) + $1))
    shift
    until "$@"; do
        if [ "$(date +%s)" -ge "$deadline" ]; then
            return 1
        fi
        sleep 0.1
    done
}

xvfb_pid=
start_virtual_display() {
    # Xvfb picks a free display itself and writes its number once it accepts clients, here
    # into a pipe: the wait ends at the server's own word, or at its end, which closes the
    # pipe unwritten. It keeps running as it is when its last client leaves (-noreset)
    # rather than starting over while the next one connects. Descriptor 3, a caller's
    # announcement (wine_desktop_session.sh), is not the server's to keep open.
    number_pipe=$1/display-number
    rm -f "$number_pipe"
    mkfifo "$number_pipe" || exit 1
    Xvfb -displayfd 4 -noreset -screen 0 1280x1024x24 -nolisten tcp 4>"$number_pipe" 3>&- >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display_number=$(timeout 30 head -n 1 "$number_pipe")
    rm -f "$number_pipe"
    if [ -z "$display_number" ]; then
        echo "Xvfb did not start:"
        cat "$1/xvfb.log"
        stop_virtual_display
        exit 1
    fi
    # For the programs that join this display later (the Wine desktop's, for its tests).
    echo "$display_number" >"$1/display"
    DISPLAY=:$display_number
    export DISPLAY
}

stop_virtual_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    fi
}
