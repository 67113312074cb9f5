#!/usr/bin/env bash
# The map editor's undo button on the real program and display, on the
# sample data set, on an X server of its own: screen_view on the editor's
# new 64 x 64 map.
# - taking up the land tool leaves an undo step: button 210 shows the undo
#   arrow, enabled;
# - "undo" (the button's choice) undoes: the button turns to the redo arrow;
#   again it redoes, and the button is the undo arrow, disabled; again it
#   does nothing;
# - the world loaded back by undo and redo is saved and read again whole,
#   with the new map's heights.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN SCREEN_VIEW_BIN

cat >"$work/run.sh" <<'EOS'
prefs_without_hints "$work/home"
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != 0 ]; }
# button PNG: the undo button as the screen shows it.
button() {
  settled "$work/screen.png"
  convert "$work/screen.png" -crop "${bw}x${bh}+${bx}+${by}" +repage "$1"
}

# press WANT: the runner's "undo" line answers WANT.
press() {
  answer=$(ask "undo" "^undo ")
  n=$(wc -l <"$work/out.txt")
  [ "$answer" = "$1" ] || fail "undo answered '$answer', not '$1'"
}

n=0
start_screen_view "$work/home" --editor 64 64 --save undone
wait_for_window $tool "$work/out.txt"
expect "screen 1"
where 210
bx=$x by=$y bw=$w bh=$h

answer=$(ask "tool 1" "^tool ")
n=$(wc -l <"$work/out.txt")
[ "${answer#tool 1 }" != "$answer" ] || fail "tool 1 answered '$answer'"
button "$work/undo.png"
echo "the land tool leaves an undo step"

press "undo undone 40 on"
button "$work/redo.png"
differs "$work/undo.png" "$work/redo.png" || fail "the button does not turn to the redo arrow"
echo "undo undoes and the button offers redo"

press "undo redone 28 off"
button "$work/after.png"
differs "$work/redo.png" "$work/after.png" || fail "the button still shows the redo arrow"
press "undo none 28 off"
echo "redo redoes, then nothing is left to undo"
quit_screen_view
grep -q "^saved undone" "$work/out.txt" || fail "the map was not saved"
EOS
on_x "$work/run.sh"

read_back=$(cd "$work/home/.tarn/fvn/games" && printf 'load undone.gm2\nheights %s\n' "$work/heights.pgm" |
  FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1) || { echo "$read_back"; fail "the saved map was not read"; }
[ "$(head -c 2 "$work/heights.pgm")" = "P5" ] && grep -aq "^65 65" "$work/heights.pgm" ||
  fail "the saved map's heights are not those of a 64 x 64 map"
echo "editor undo: ok"
