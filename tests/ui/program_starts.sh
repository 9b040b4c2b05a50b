#!/usr/bin/env bash
# Starts the program, waits for its main window to appear on the display and
# ends it. Needs a display (ctest runs under xvfb-run).
set -u
program="$1"
mkdir -p "$HOME"
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended on its own"
        exit 1
    fi
    if xwininfo -root -tree 2>/dev/null | grep -q '"Tarnwell DBF Repair(Demo) v3.0"'; then
        echo "main window shown"
        exit 0
    fi
    sleep 0.2
done
echo "no main window after 20 s"
exit 1
