#!/usr/bin/env bash
# A new map of the map editor from a height-map picture, on the real program
# and display, on a copy of the sample data set with a fresh HOME:
# - the map editor (3137), a new map (3143) and the size dialog's second
#   button (Esc) ask for the picture: the field starts "EXAMPLE.PCX"; a
#   click into it and the path of a grey ramp that ImageMagick wrote as a PCX, (W + 1) x (H + 1)
#   pixels for the dialog's W x H, and the scale field's "100" kept give a
#   map whose every vertex height, saved with Ctrl+"s" and read back by
#   "fvntool world run", is its pixel's value less one (0 for black);
# - the same with a damaged picture shows text 4540 with its path, and the
#   new map is flat.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN
# The dialog opens at the smallest size on a fresh start: 50 x 50.
W=50 H=50
# A ramp rising to the east and to the south, black in the north-west corner.
awk -v w=$((W + 1)) -v h=$((H + 1)) 'BEGIN {
    print "P2"; print w, h; print 255
    for (y = 0; y < h; y++) { line = ""; for (x = 0; x < w; x++) line = line (3 * x + 2 * y) " "; print line }
  }' >"$work/ramp.pgm"
convert "$work/ramp.pgm" "$work/ramp.pcx" || fail "ImageMagick could not write the picture"
head -c 300 "$work/ramp.pcx" >"$work/cut.pcx"

cat >"$work/run.sh" <<'EOS'
. "$FVN_SOURCE_DIR/tests/e2e/editor_lib.sh"
game_previews

# new_map_from PATH: a new map, the size dialog's second button (Esc), a
# click into the picture's field, PATH typed over "EXAMPLE.PCX", Enter to
# end the typing and Enter for OK.
new_map_from() {
  local x y
  press setup.win 3137
  press_shown 3143
  waiting "the map size dialog" box_over_setup
  box_text "$W"
  xdotool key Escape
  box_text "EXAMPLE.PCX"
  read -r x y <<<"$boxed"
  point "$x" "$y"
  xdotool click 1
  xdotool key ctrl+u
  xdotool type --delay 30 "$1"
  xdotool key Return
  sleep 0.3
  xdotool key Return
}
# heights NAME: "x y height" of every vertex of the saved scenario NAME.
heights() {
  runner "$1.mp2" "dump $work/$1.txt" >/dev/null || fail "$1 does not load"
  awk '{ split($NF, h, "[=,]"); x = $1; y = $2
         print x, y, h[2]; print x + 1, y, h[3]; print x + 1, y + 1, h[4]; print x, y + 1, h[5] }' "$work/$1.txt" | sort -u
}

start_game
new_map_from "$work/ramp.pcx"
box_text 100
xdotool key Return
waiting "the editor's screen" showing mainwin.win
save_scenario ramp
grep -qx "size ${W}x$H" <("$FVNTOOL_BIN" world info "$maps/ramp.mp2") || fail "the map is not ${W}x$H"
awk 'NR > 3 { for (i = 1; i <= NF; i++) { x = n % (W + 1); y = int(n / (W + 1)); n++; print x, y, ($i > 0 ? $i - 1 : 0) } }' \
  W="$W" "$work/ramp.pgm" | sort -u >"$work/want.txt"
heights ramp >"$work/got.txt"
[ "$(wc -l <"$work/got.txt")" = $(((W + 1) * (H + 1))) ] || fail "the dump does not hold every vertex once"
cmp -s "$work/want.txt" "$work/got.txt" || fail "the heights are not the pixels less one: $(diff "$work/want.txt" "$work/got.txt" | head -5)"
echo "the ramp's pixels less one are the new map's vertex heights"

quit_to_setup
new_map_from "$work/cut.pcx"
# Text 4540 names the file; the file stands, so it is not text 7.
box_text "cut.pcx'"
box_text picture
xdotool key Return
waiting "the editor's screen" showing mainwin.win
save_scenario flat
# The size dialog starts from the size of the map last made, whatever it
# was: the saved file tells the size.
IFS=x read -r fw fh < <("$FVNTOOL_BIN" world info "$maps/flat.mp2" | sed -n 's/^size //p')
heights flat >"$work/flat_v.txt"
[ "$(wc -l <"$work/flat_v.txt")" = $(((fw + 1) * (fh + 1))) ] ||
  fail "the dump of the ${fw}x$fh map does not hold every vertex once: $(wc -l <"$work/flat_v.txt") heights, $(awk '{ print $3 }' "$work/flat_v.txt" | sort -n | uniq -c | head -5)"
awk '$3 != 0 { bad = 1 } END { exit bad }' "$work/flat_v.txt" || fail "the map after a refused picture is not flat"
echo "a damaged picture shows text 4540 and the new map is flat"
end_game
echo "height map: ok"
EOS
export W H
on_x "$work/run.sh"
