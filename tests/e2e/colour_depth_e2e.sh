#!/usr/bin/env bash
# The 256-colour display on a usual X server, end to end: screen_view on the
# screens' fixture game, main screen, paused, on a 24-bit and on a 16-bit Xvfb.
# - F3 switches to 256 colours ("depth 8"), and the main map view then shows
#   the map: many colours, neither black nor one colour;
# - F3 again switches back ("depth 16"), the map still shown.
# On an 8-bit X server, where the media library opens no window at all, the
# game ends saying so (text 4908), not that the mode could not be opened.
set -euo pipefail
: "${FVN_BIN:?}" "${FVNTOOL_BIN:?}" "${SCREEN_VIEW_BIN:?}" "${FVN_SOURCE_DIR:?}"
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"

make_sample "$work/sample"
mkdir -p "$work/home"
FVN_DATA="$work/sample" make_screen_fixture "$work/home"

cat >"$work/run.sh" <<'EOS'
set -euo pipefail
fail() { echo "FAIL: $*"; for f in out.txt err.txt; do [ -f "$work/$f" ] && tail -20 "$work/$f"; done; exit 1; }
# switched WANT: F3, then waits until screen_view answers "depth WANT".
switched() {
  local got=""
  xdotool key F3
  for _ in $(seq 100); do
    got=$(ask depth "^depth ")
    [ "$got" = "depth $1" ] && return 0
    sleep 0.1
  done
  fail "F3 left '$got', not depth $1"
}
# shows_map NAME: the main map view's part of a settled grab holds a map.
shows_map() {
  local colours mean deviation
  settled "$work/$1.png"
  convert "$work/$1.png" -crop "${vw}x$vh+$vx+$vy" +repage "$work/$1_view.png"
  read -r colours mean deviation < <(convert "$work/$1_view.png" -format '%k %[fx:mean] %[fx:standard_deviation]\n' info:)
  [ "$colours" -ge 16 ] || fail "$1: the map view shows $colours colours"
  awk -v m="$mean" -v d="$deviation" 'BEGIN { exit !(m > 0.1 && d > 0.05) }' ||
    fail "$1: the map view is dark or flat (mean $mean, deviation $deviation)"
  echo "$1: the map view shows $colours colours"
}
n=0
start_screen_view "$work/home" --game fixture --mode 1
wait_for_window $tool "$work/out.txt"
# Paused: no notice of the running game comes over the checks.
xdotool key Pause
read -r _ _ vx vy vw vh < <(ask "where 253" "^at 253 ")
[ "$(ask depth "^depth ")" = "depth 16" ] || fail "the game did not start at 16 bits"
switched 8
shows_map palette
switched 16
shows_map back
quit_screen_view
EOS
export work FVNTOOL_BIN SCREEN_VIEW_BIN FVN_SOURCE_DIR
for depth in 24 16; do
  "$FVN_SOURCE_DIR/tests/support/with_xvfb.sh" --depth "$depth" bash "$work/run.sh"
  echo "F3 reaches 256 colours and back on a $depth-bit X server"
done
mkdir -p "$work/home8"
set +e
HOME="$work/home8" FVN_DATA="$work/sample" "$FVN_SOURCE_DIR/tests/support/with_xvfb.sh" --depth 8 \
  "$FVN_BIN" --windowed >"$work/eight.txt" 2>&1
status=$?
set -e
[ "$status" -ne 0 ] || fail "the game ran on an 8-bit X server without a window"
grep -qF "$(text_of 4908 | sed 's/ (%1).*//')" "$work/eight.txt" || { cat "$work/eight.txt"; fail "the 8-bit X server's refusal is not text 4908"; }
echo "on an 8-bit X server the game says the media library opens no window there"
echo "colour depth: ok"
