#!/usr/bin/env bash
# "fvntool win view" on the sample data set, in a window on an X server of its
# own: the message box layout opens where --at puts it, a click on button 104
# prints its MSG_CLICK, a press that leaves the button before its release
# prints nothing, and closing the window ends the tool with status 0.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVNTOOL_BIN X_CLOSE_WINDOW_BIN

cat >"$work/run.sh" <<'EOS'
HOME="$work/home" FVN_DATA="$work/sample" "$FVNTOOL_BIN" win view eagled.win --at 100,50 \
  --send 113,104,Close >"$work/out.txt" 2>"$work/err.txt" &
tool=$!
trap 'kill -9 $tool 2>/dev/null || true' EXIT
wait_for_window $tool "$work/out.txt"
grep -qx 'shown eagled.win at 100,50 size 489x381' "$work/out.txt" || fail "the layout is not where --at puts it"

# Button 104 lies at (190, 320) in the layout, 110 x 36.
bx=$((wx + 100 + 240)) by=$((wy + 50 + 338))
xdotool mousemove "$bx" "$by"
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
for _ in $(seq 300); do grep -q '^MSG_CLICK id=104' "$work/out.txt" && break; sleep 0.1; done
grep -q '^MSG_CLICK id=104 a=0 b=0 c=' "$work/out.txt" || fail "a click on button 104 printed no MSG_CLICK"
echo "a click on button 104 prints its MSG_CLICK"

xdotool mousedown 1
sleep 0.3
xdotool mousemove "$((wx + 100 + 20))" "$((wy + 50 + 20))"
sleep 0.3
xdotool mouseup 1
# Then a click on button 102 (at (60, 320)): once its MSG_CLICK is printed,
# the release before it has been handled.
xdotool mousemove "$((wx + 100 + 115))" "$by"
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
for _ in $(seq 300); do grep -q '^MSG_CLICK id=102' "$work/out.txt" && break; sleep 0.1; done
grep -q '^MSG_CLICK id=102 ' "$work/out.txt" || fail "a click on button 102 printed no MSG_CLICK"
[ "$(grep -c '^MSG_CLICK id=104 ' "$work/out.txt")" -eq 1 ] || fail "a press that left the button before its release clicked"
echo "a press that leaves the button before its release prints nothing"

close_window $tool
echo "closing the window ends the tool"
EOS
on_x "$work/run.sh"
