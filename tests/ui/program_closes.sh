#!/usr/bin/env bash
# Starts the program, closes its main window and answers Yes to the question:
# the program must end by itself with exit status 0. Needs a display.
set -u
program="$1"
closer="$2"
mkdir -p "$HOME"
# The web page opened on the way out goes to a browser that does nothing.
BROWSER=true "$program" &
pid=$!
if ! "$closer" "Tarnwell DBF Repair(Demo) v3.0"; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit 1
fi
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        echo "the program ended with exit status $status"
        [ "$status" -eq 0 ]
        exit
    fi
    sleep 0.2
done
echo "the program is still running 20 s after Yes"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 1
