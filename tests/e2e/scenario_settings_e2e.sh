#!/usr/bin/env bash
# The scenario settings dialog on the real program and display, on the
# sample data set, on an X server of its own: screen_view on the editor's
# new 64 x 64 map, the dialog opened as the editor's button 211 opens it.
# - a start year typed into its entry and OK are saved with the map;
# - another typed and Cancel leave the map's start year as it was;
# - three clicks on the right arrow of the inflation bar store 0.008;
# - a name and a year typed for the second robber on the robbers page are
#   saved in the map's game state;
# - the engines page's second preset and OK leave the map offering exactly
#   the engine models of that preset;
# - a cargo chosen in the recipe page's first drop-down, at rate 7, makes a
#   port of the saved map produce that cargo when run for two years.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN SCREEN_VIEW_BIN

cat >"$work/run.sh" <<'EOS'
prefs_without_hints "$work/home"

# dialog SAVE: screen_view on a new map, saving as SAVE, the dialog open.
dialog() {
  n=0
  start_screen_view "$work/home" --editor 64 64 --save "$1"
  wait_for_window $tool "$work/out.txt"
  expect "screen 1"
  echo "scenario-settings" >&3
}
# type_year YEAR: the start year's four digits rubbed out and YEAR typed with Enter.
type_year() {
  click_control 33509
  xdotool key --delay 50 BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 50 "$1"
  xdotool key Return
}
# close BUTTON ANSWER: the dialog closed with BUTTON, which answers ANSWER.
close() {
  click_control "$1"
  expect "$2"
  quit_screen_view
}

dialog typed
type_year 1875
close 3505 ok
echo "a start year typed and OK"

dialog cancelled
type_year 1900
close 3506 cancelled
echo "a start year typed and Cancel"

dialog inflation
where 3501
# The economy page is item 5 of the page list: rows of 24 pixels, 2 apart, from 2 down.
click $((x + w / 2)) $((y + 2 + 5 * 26 + 12))
where 33538
for _ in 1 2 3; do
  click $((x + w - 8)) $((y + h / 2))
  sleep 0.3
done
close 3505 ok
echo "three steps of the inflation bar"

# type_into ID TEXT: the entry's text rubbed out with Ctrl+U and TEXT typed with Enter.
type_into() {
  click_control "$1"
  xdotool key ctrl+u
  xdotool type --delay 50 "$2"
  xdotool key Return
}
dialog robbers
where 3501
# The robbers page is item 11.
click $((x + w / 2)) $((y + 2 + 11 * 26 + 12))
type_into 33721 "Slim Jim"
type_into 33731 1860
close 3505 ok
echo "a robber named and dated"

dialog engines
where 3501
# The engines page is item 6.
click $((x + w / 2)) $((y + 2 + 6 * 26 + 12))
click_control 33585
close 3505 ok
echo "the engines' second preset"

# frame_height N: the height of image N of the drop-downs' bank.
frame_height() {
  "$FVNTOOL_BIN" imb show "$work/sample/data/fvn.pk2" trainbdl.imb |
    awk -v want="image $1:" '$1 " " $2 == want { found = 1; next } found && $1 == "bounds" { split($3, s, "x"); print s[2]; exit }'
}
dialog recipe
where 3501
# The recipe page is item 10.
click $((x + w / 2)) $((y + 2 + 10 * 26 + 12))
# The first slot's cargo list opens below its box: a top frame (image 9),
# then rows of image 10's height; row 3 is the third cargo (row 0 is "none").
top=$(frame_height 9) row=$(frame_height 10)
[ -n "$top" ] && [ -n "$row" ] || fail "the drop-down bank has no open list frames"
where 33650
click $((x + 40)) $((y + h / 2))
sleep 0.5
click $((x + 40)) $((y + h + top + 3 * row + row / 2))
type_into 33629 7
close 3505 ok
echo "a cargo of its own for the first recipe slot"
EOS
on_x "$work/run.sh"

# header NAME: the saved map's scenario header fields, as the runner prints them.
header() {
  (cd "$work/home/.tarn/fvn/games" && printf 'load %s.gm2\nheader\n' "$1" |
    FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1) || { echo "$1 was not read"; return 1; }
}
header typed >"$work/typed.txt" || fail "the first map was not read"
grep -qx "header startYear=1875" "$work/typed.txt" || fail "OK did not keep 1875: $(grep startYear "$work/typed.txt")"
header cancelled >"$work/cancelled.txt" || fail "the second map was not read"
grep -qx "header startYear=1830" "$work/cancelled.txt" ||
  fail "Cancel did not keep 1830: $(grep startYear "$work/cancelled.txt")"
header inflation >"$work/inflation.txt" || fail "the third map was not read"
grep -qx "header inflationRate=0.008" "$work/inflation.txt" ||
  fail "the inflation is not 0.008: $(grep inflationRate "$work/inflation.txt")"
header robbers >/dev/null || fail "the fourth map was not read"
(cd "$work/home/.tarn/fvn/games" && printf 'load robbers.gm2\nstate\n' |
  FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - >"$work/robbers.txt" 2>&1)
grep -qx 'state RobberGangs\[\].name="","Slim Jim","",""' "$work/robbers.txt" ||
  fail "the robber's name is not saved: $(grep RobberGangs "$work/robbers.txt")"
grep -qx 'state RobberGangs\[\].firstYear=0,1860,0,0' "$work/robbers.txt" ||
  fail "the robber's year is not saved: $(grep RobberGangs "$work/robbers.txt")"
(cd "$work/home/.tarn/fvn/games" && printf 'load engines.gm2\nstate\n' |
  FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - >"$work/engines.txt" 2>&1) || fail "the fifth map was not read"
second=$(awk '!/^#/ && NF { print substr($NF, 2, 1) }' "$FVN_SOURCE_DIR/data/tables/engine_models.txt" | paste -sd,)
grep -qx "state EngineEnabled\[\]=$second" "$work/engines.txt" ||
  fail "the engines offered are not the second preset's: $(grep EngineEnabled "$work/engines.txt")"
# The saved map's own recipe (set 0) makes the third cargo at a port (kind 28):
# three rows of water for its pier, bare land south of them for its building,
# two years of the clock. The sample's port makes nothing of its own there.
(cd "$work/home/.tarn/fvn/games" && printf 'load recipe.gm2\nheader\npaint 20 20 12 3 18\npaint 20 23 12 3 0\nplace port_ 30 22\nyears 2\ninfo\n' |
  FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - >"$work/recipe.txt" 2>&1) || fail "the sixth map was not read: $(cat "$work/recipe.txt")"
grep -qx "header recipeSet=0" "$work/recipe.txt" || fail "the map is not of recipe set 0: $(grep recipeSet "$work/recipe.txt")"
grep -qx "header recipe\[\].product=2,127,127,127" "$work/recipe.txt" ||
  fail "the first slot does not hold the third cargo: $(grep 'recipe\[\].product' "$work/recipe.txt")"
grep -qx "header recipe\[\].rate=7,1,1,1" "$work/recipe.txt" ||
  fail "the first slot's rate is not 7: $(grep 'recipe\[\].rate' "$work/recipe.txt")"
grep -q '^place port_ at 30 22: building ' "$work/recipe.txt" || fail "no port was placed: $(grep '^place' "$work/recipe.txt")"
grep -E '^building [0-9]+ port_ kind 28 ' "$work/recipe.txt" | grep -qE ' waiting 2=[1-9]' ||
  fail "the port made none of the recipe's cargo: $(grep port_ "$work/recipe.txt")"
echo "scenario settings: ok"
