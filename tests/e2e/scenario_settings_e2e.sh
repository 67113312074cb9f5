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
#   the engine models of that preset.
set -euo pipefail
: "${FVN_BIN:?}" "${FVNTOOL_BIN:?}" "${SCREEN_VIEW_BIN:?}" "${FVN_SOURCE_DIR:?}"
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"

make_sample "$work/sample"
mkdir -p "$work/home"

cat >"$work/run.sh" <<'EOS'
set -euo pipefail
fail() { echo "FAIL: $*"; for f in out.txt err.txt; do [ -f "$work/$f" ] && cat "$work/$f"; done; exit 1; }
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
EOS
export work FVNTOOL_BIN SCREEN_VIEW_BIN FVN_SOURCE_DIR FVN_BIN
"$FVN_SOURCE_DIR/tests/support/with_xvfb.sh" --depth 24 bash "$work/run.sh"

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
echo "scenario settings: ok"
