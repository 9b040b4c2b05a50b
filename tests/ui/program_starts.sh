#!/usr/bin/env bash
# Starts the program, waits for its main window to appear on the display and
# ends it. Needs a display (ctest runs under xvfb-run). A program that could
# not reach the display at all (GTK's start-up failing, which a heavily loaded
# virtual display does now and then) is started once more; any other early end
# is a failure.
set -u
program="$1"
mkdir -p "$HOME"
errors=$(mktemp)
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -f "$errors"' EXIT

start() {
    "$program" 2>"$errors" &
    pid=$!
}

start
retried=no
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        if [ "$retried" = no ] && grep -q "Unable to initialize GTK+" "$errors"; then
            cat "$errors"
            echo "the display could not be reached; starting the program once more"
            retried=yes
            sleep 1
            start
            continue
        fi
        cat "$errors"
        echo "the program ended on its own"
        exit 1
    fi
    if xwininfo -root -tree 2>/dev/null | grep -q '"Tarnwell DBF Repair(Demo) v3.0"'; then
        echo "main window shown"
        exit 0
    fi
    sleep 0.2
done
cat "$errors"
echo "no main window after 20 s"
exit 1
