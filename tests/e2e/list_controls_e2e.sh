#!/usr/bin/env bash
# The list controls on screen through "fvntool win view": a test layout packed
# beside the sample set holds a 7-row list filled with 12 items, a drop-down
# list and three anonymous radio toggles. A double click on row 3 reports that
# item's value with c = 2; a choice in the opened drop-down reports the list's
# id and the value; after each toggle is clicked exactly one shows its on frame.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVNTOOL_BIN X_CLOSE_WINDOW_BIN
"$FVNTOOL_BIN" win build "$FVN_SOURCE_DIR/data/layouts/listtest.txt" "$work/listtest.win" >/dev/null
"$FVNTOOL_BIN" pack build "$work/sample/data/listtest.pk2" "$work/listtest.win" >/dev/null

cat >"$work/run.sh" <<'EOS'
items=()
for n in $(seq 0 11); do items+=(--item "200,Item $n,$((1000 + n))"); done
for k in 0 1 2; do items+=(--item "201,Choice $k,$((50 + k))"); done
HOME="$work/home" FVN_DATA="$work/sample" "$FVNTOOL_BIN" win view listtest.win --at 100,50 "${items[@]}" \
  >"$work/out.txt" 2>"$work/err.txt" &
tool=$!
trap 'kill -9 $tool 2>/dev/null || true' EXIT
wait_for_window $tool "$work/out.txt"
grep -qx 'shown listtest.win at 100,50 size 420x420' "$work/out.txt" || fail "the layout is not where --at puts it"
wait_for() { for _ in $(seq 300); do grep -q "$1" "$work/out.txt" && return 0; sleep 0.1; done; return 1; }

# Row 3 of list 200: rows start 2 pixels into the list at (20, 20), 22 apart.
xdotool mousemove "$((wx + 100 + 60))" "$((wy + 50 + 22 + 3 * 22 + 10))"
sleep 0.3
xdotool click --repeat 2 --delay 200 1
wait_for '^MSG_COMMAND id=200' || fail "a double click on row 3 printed no MSG_COMMAND"
grep -q '^MSG_COMMAND id=200 a=3 b=1003 c=2$' "$work/out.txt" || fail "the double click did not report item 3 with c = 2"
echo "a double click on row 3 reports its value with c = 2"

# The drop-down box at (20, 200): a press on it opens the list below it
# (4-pixel top frame, 20-pixel rows); a click on its third row chooses.
xdotool mousemove "$((wx + 100 + 70))" "$((wy + 50 + 212))"
sleep 0.3
xdotool click 1
sleep 0.5
xdotool mousemove "$((wx + 100 + 70))" "$((wy + 50 + 224 + 4 + 2 * 20 + 10))"
sleep 0.3
xdotool click 1
wait_for '^MSG_COMMAND id=201' || fail "a choice in the drop-down printed no MSG_COMMAND"
grep -q '^MSG_COMMAND id=201 a=2 b=52 ' "$work/out.txt" || fail "the drop-down did not report its id and the value 52"
echo "a choice in the drop-down reports the list's id and the value"

# The three toggles at x 20, 150 and 280, y 340, 110 x 36.
pixel() {
  import -window root -crop "1x1+$1+$2" +repage txt:- | awk 'NR == 2 { print $3 }'
}
# only_on K C0 C1 C2: whether toggle K's frame colour differs from the other
# two, which agree.
only_on() {
  local k=$1
  shift
  local c=("$@") others=() j
  for j in 0 1 2; do [ "$j" = "$k" ] || others+=("${c[$j]}"); done
  [ "${others[0]}" = "${others[1]}" ] && [ "${others[0]}" != "${c[$k]}" ]
}
for k in 0 1 2; do
  xdotool mousemove "$((wx + 100 + 20 + 130 * k + 55))" "$((wy + 50 + 358))"
  sleep 0.3
  xdotool click 1
  # Up to 10 s for the frames to show only toggle k on.
  for _ in $(seq 100); do
    colours=()
    for j in 0 1 2; do colours+=("$(pixel $((wx + 100 + 20 + 130 * j + 10)) $((wy + 50 + 345)))"); done
    only_on "$k" "${colours[@]}" && break
    sleep 0.1
  done
  only_on "$k" "${colours[@]}" ||
    fail "after clicking toggle $k, its frame is not the only one that differs (${colours[*]})"
done
[ "$(grep -c '^MSG_COMMAND id=0 a=1 ' "$work/out.txt")" -eq 3 ] || fail "the toggles did not report three switches on"
echo "after each toggle is clicked exactly one shows its on frame"

close_window $tool
EOS
on_x "$work/run.sh"
