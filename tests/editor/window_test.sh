#!/bin/bash
# The level editor in a virtual display, driven with the system's pointer and keys through
# xdotool: a new 7 x 7 board, jelly painted with the rectangle, the goal set to jelly, saved,
# checked by `dewdrop check`, play-tested, calibrated, and closed through the unsaved prompt.
# Every step waits for the line the editor prints when it has done it (never for a fixed
# time) and fails at once when the editor is gone or a step takes far longer than it should
# (60 seconds; the calibration, 40 runs in a debug build, 240).
# Pictures of each step go to OUT/shots.
#   tests/editor/window_test.sh BINARY OUT
set -u
# A virtual display of its own, so that no other test's window takes the pointer's clicks.
if [ -z "${EDITOR_TEST_OWN_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    EDITOR_TEST_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
[ -n "${DISPLAY:-}" ] || { echo "window test: no display (install xvfb)"; exit 77; }
command -v xdotool >/dev/null || { echo "window test: xdotool is not installed"; exit 77; }
BIN=$1
OUT=$2
rm -rf "$OUT"
mkdir -p "$OUT/shots"
LOG=$OUT/editor.out
: >"$LOG"

fail() { echo "window test: $*" >&2; echo "--- editor said:" >&2; cat "$LOG" >&2; cat "$OUT/editor.err" >&2; exit 1; }

# Waits until the editor has printed the n-th line matching a pattern.
wait_for() {
    local pattern=$1 count=${2:-1} most=${3:-60}
    local limit=$((SECONDS + most))
    while [ "$(grep -c -- "$pattern" "$LOG")" -lt "$count" ]; do
        kill -0 "$EDITOR" 2>/dev/null || fail "the editor ended while waiting for '$pattern'"
        [ $SECONDS -lt $limit ] || fail "no '$pattern' within $most s"
        sleep 0.05
    done
}
count() { grep -c -- "$1" "$LOG"; }

"$BIN" edit --new 7x7 "$OUT/jelly.json" --shots "$OUT/shots" --runs 40 >"$LOG" 2>"$OUT/editor.err" &
EDITOR=$!
trap 'kill $EDITOR 2>/dev/null; [ -n "${GAME:-}" ] && kill $GAME 2>/dev/null' EXIT
wait_for "editor: ready"
WID=$(xdotool search --sync --name "Level editor" | head -1)
[ -n "$WID" ] || fail "no editor window"

click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; }
key() { xdotool key --window "$WID" "$@"; }
shot() { local n; n=$(count "editor: shot"); key F12; wait_for "editor: shot" $((n + 1)); }
# The board: cells of 81 pixels from (190, 40), the top row first.
cell_x() { echo $((190 + $1 * 81 + 40)); }
cell_y() { echo $((40 + (6 - $1) * 81 + 40)); }

shot  # the new board

# Jelly 1 from the palette, the rectangle, dragged over the five bottom rows.
edits=$(count "editor: edited")
click 80 483
click 120 40
xdotool mousemove --window "$WID" "$(cell_x 0)" "$(cell_y 0)" mousedown 1
xdotool mousemove --window "$WID" "$(cell_x 3)" "$(cell_y 2)"
xdotool mousemove --window "$WID" "$(cell_x 6)" "$(cell_y 4)" mouseup 1
wait_for "editor: edited" $((edits + 1))
# Double jelly with the brush along the bottom row.
click 80 506
click 40 40
xdotool mousemove --window "$WID" "$(cell_x 0)" "$(cell_y 0)" mousedown 1
for x in 1 2 3 4 5 6; do xdotool mousemove --window "$WID" "$(cell_x $x)" "$(cell_y 0)"; done
xdotool mouseup 1
wait_for "editor: edited" $((edits + 2))
# The goal: one step up from score is jelly. The limit down from 30 to 1 (the game adds its
# 20 moves at the start), so that some runs of the calibration are lost.
click 1105 126
wait_for "editor: edited" $((edits + 3))
for _ in $(seq 29); do click 1081 172; done
wait_for "editor: edited" $((edits + 32))
grep -q "edited: 0 problems" <(tail -1 "$LOG") || fail "the painted level has problems"
shot  # the painted level

key ctrl+s
wait_for "editor: saved"
"$BIN" check "$OUT/jelly.json" >"$OUT/check.txt" || fail "dewdrop check refused the saved level: $(cat "$OUT/check.txt")"
grep -q '"target": "Jelly"' "$OUT/jelly.json" || fail "the saved level has no jelly goal"
grep -q '"limit": 1,' "$OUT/jelly.json" || fail "the saved level has not the limit 1"
[ "$(grep -c '"jelly_level": 2' "$OUT/jelly.json")" -eq 7 ] || fail "the bottom row is not double jelly"
[ "$(grep -c '"jelly_level": 1' "$OUT/jelly.json")" -eq 28 ] || fail "the rectangle is not single jelly"

# Play-test: the game's own window opens on the level; it is closed like a window.
key F5
wait_for "editor: play-test started (pid"
GAME=$(grep -o 'play-test started (pid [0-9]*' "$LOG" | grep -o '[0-9]*$')
GWID=$(xdotool search --sync --name "^Dewdrop Meadow$" | head -1)
[ -n "$GWID" ] || fail "no game window for the play-test"
# The game shows its board page, builds the board and starts the session; when a player
# could make the first move it is closed, and its last frame is its picture.
wait_for "editor: game page Field"
wait_for "editor: game ready to play"
kill -TERM "$GAME"
wait_for "editor: play-test ended"
GAME=
ls "$OUT"/shots/playtest_*.png >/dev/null 2>&1 || fail "the play-test left no picture"
shot  # back in the editor, the level intact
cmp -s <(grep -c jelly_level "$OUT/jelly.json") <(echo 49) || fail "the level changed"

# Calibrate: the progress bar, then the results and the heat map.
key F6
wait_for "editor: calibration started"
shot  # while it runs
wait_for "editor: calibrated" 1 240
shot  # the results

# An edit, its undo and redo by the keys, then closing: the editor asks first; "d" discards.
click "$(cell_x 3)" "$(cell_y 6)"
wait_for "editor: edited" $((edits + 33))
key ctrl+z
wait_for "editor: edited" $((edits + 34))
key ctrl+shift+z
wait_for "editor: edited" $((edits + 35))
key Escape
wait_for "editor: asks before closing"
shot  # the prompt
key d
for _ in $(seq 600); do kill -0 "$EDITOR" 2>/dev/null || break; sleep 0.05; done
kill -0 "$EDITOR" 2>/dev/null && fail "the editor did not close after discarding"
wait "$EDITOR" || fail "the editor ended with an error"
echo "window test: passed; pictures in $OUT/shots"
