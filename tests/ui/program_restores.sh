#!/usr/bin/env bash
# The program under a window manager (openbox, on a virtual display of its own
# that this script starts): it comes up maximized; the title bar's Restore
# gives a window of most of the screen, centred; and a window made smaller
# than its minimum keeps the minimum size.
set -u
program="$1"
if [ -z "${RESTORE_TEST_DISPLAY:-}" ]; then
    RESTORE_TEST_DISPLAY=yes exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi
screen_width=1600
screen_height=1200
min_width=720  # the smallest client area, status bar included below
min_height=500
title="Tarnwell DBF Repair(Demo) v3.0"

mkdir -p "$HOME"
errors=$(mktemp)
wm=
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; [ -n "$wm" ] && kill $wm 2>/dev/null; wait 2>/dev/null; rm -f "$errors"' EXIT

fail() {
    echo "$*"
    cat "$errors"
    exit 1
}

# Waits up to 20 s for a command to succeed.
wait_for() {
    for _ in $(seq 1 100); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.2
    done
    return 1
}

window_id() { wmctrl -l | awk -v t="$title" 'substr($0, index($0, $4)) == t { print $1; exit }'; }
shown() { [ -n "$(window_id)" ]; }
maximized() { xprop -id "$id" _NET_WM_STATE | grep -q MAXIMIZED_HORZ; }
not_maximized() { ! maximized; }
# x y width height of the window's own area (the window manager's frame not counted)
geometry() { wmctrl -l -G | awk -v i="$id" '$1 == i { print $3, $4, $5, $6 }'; }

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
wait_for wmctrl -m || fail "the window manager did not start"

"$program" 2>"$errors" &
pid=$!
wait_for shown || fail "no main window after 20 s"
id=$(window_id)
wait_for maximized || fail "the main window did not come up maximized"

wmctrl -i -r "$id" -b remove,maximized_vert,maximized_horz
wait_for not_maximized || fail "the main window stayed maximized"
sleep 0.5
read -r x y width height <<<"$(geometry)"
echo "restored: ${width}x${height} at $x,$y"
# Most of the screen: from three fifths of it to less than all of it.
[ "$width" -ge $((screen_width * 3 / 5)) ] && [ "$width" -lt "$screen_width" ] || fail "restored width $width"
[ "$height" -ge $((screen_height * 3 / 5)) ] && [ "$height" -lt "$screen_height" ] || fail "restored height $height"
# Centred: the window's middle within 60 pixels (about a title bar) of the screen's.
middle_x=$((x + width / 2 - screen_width / 2))
middle_y=$((y + height / 2 - screen_height / 2))
[ "${middle_x#-}" -le 60 ] && [ "${middle_y#-}" -le 60 ] || fail "restored window off centre by $middle_x,$middle_y"

wmctrl -i -r "$id" -e 0,-1,-1,200,150
sleep 1
read -r x y width height <<<"$(geometry)"
echo "made small: ${width}x${height}"
[ "$width" -ge "$min_width" ] && [ "$height" -ge "$min_height" ] || fail "the window shrank to ${width}x${height}"
kill -0 "$pid" 2>/dev/null || fail "the program ended on its own"
echo "restored and kept its minimum size"
