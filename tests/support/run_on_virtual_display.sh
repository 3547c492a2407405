#!/bin/sh
# Runs a program on a virtual display of its own, for the programs that draw only where
# there is one (MLT's titles among them), and stops the display when the program ends.
#
# run_on_virtual_display.sh DIRECTORY PROGRAM [ARGUMENT...]
#   DIRECTORY holds the display's pipe and log; the exit status is the program's, or 1
#   when the display did not start.

# shellcheck source=virtual_display.sh
. "$(dirname "$0")/virtual_display.sh"

directory=$1
shift
trap 'stop_virtual_display; exit 1' HUP INT TERM
start_virtual_display "$directory"
"$@"
status=$?
stop_virtual_display
exit "$status"
