# shellcheck shell=sh
# Shared by the scripts that drive a dialog in a real window: sourced, not run.
#
# require_programs PROGRAM...   fails the test (exit 1) when one of them is missing
# wait_for SECONDS COMMAND...   polls COMMAND every tenth of a second until it succeeds;
#                               fails when SECONDS have passed first
# start_virtual_display DIR     starts Xvfb on a free display, exports DISPLAY, and records
#                               the server's pid in xvfb_pid (its log goes to DIR/xvfb.log)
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
    # Xvfb picks a free display itself and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display_dir=$1
    display_ready() { [ -s "$display_dir/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
    if ! wait_for 30 display_ready || [ ! -s "$1/display" ]; then
        echo "Xvfb did not start:"
        cat "$1/xvfb.log"
        exit 1
    fi
    DISPLAY=:$(cat "$1/display")
    export DISPLAY
}

stop_virtual_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    fi
}
