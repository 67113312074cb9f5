#!/usr/bin/env bash
# The message box on the real game, on the sample data set without its splash
# picture, in a window on an X server of its own: Ctrl+D (no notification yet)
# opens the style-1 box with text 2246 over exactly the rectangle the box
# arithmetic gives on 1024 x 768 (489 x 381 at (243, 153): no strips, centred
# less 24 pixels across and 40 up) and changes the screen nowhere else; Enter
# closes it; a second one closes on a click on button 104; each time the
# screen is then as it was before the box.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN
rm "$work/sample/splash.bmp"

cat >"$work/run.sh" <<'EOS'
# A first start's preferences with the tutorial hints off: no hint box comes
# over the setup screen.
prefs_without_hints "$work/home"

HOME="$work/home" FVN_DATA="$work/sample" "$FVN_BIN" --windowed --nocdrom >"$work/out.txt" 2>"$work/err.txt" &
game=$!
trap 'kill -9 $game 2>/dev/null || true' EXIT
wait_for_window $game
# The pointer stays outside the box; Print's screenshot tells that the main
# loop runs, so the screen is settled.
xdotool mousemove "$((wx + 5))" "$((wy + 5))"
xdotool key Print
for _ in $(seq 300); do [ -s "$work/home/.tarn/fvn/shot001.pcx" ] && break; sleep 0.1; done
[ -s "$work/home/.tarn/fvn/shot001.pcx" ] || fail "Print wrote no screenshot"

grab() { screen_grab "$wx" "$wy" 1024 768 "$work/$1"; }
# wait_box: waits until the screen differs from before.png in the same box
# (WxH+X+Y) in two grabs in a row, and sets `box` to it.
wait_box() {
  local seen
  box=""
  for _ in $(seq 300); do
    grab now.png
    seen=$(convert "$work/before.png" "$work/now.png" -compose difference -composite -threshold 0 -format '%@' info:)
    if [[ "$seen" =~ ^[0-9]+x[0-9]+\+[0-9]+\+[0-9]+$ ]] && [ "$seen" = "$box" ]; then return 0; fi
    box=$seen
    sleep 0.1
  done
  return 1
}
# wait_before: waits until the screen is before.png again.
wait_before() {
  for _ in $(seq 300); do
    grab now.png
    cmp -s "$work/before.png" "$work/now.png" && return 0
    sleep 0.1
  done
  return 1
}

grab before.png
xdotool key ctrl+d
wait_box || fail "Ctrl+D showed no box"
[ "$box" = "489x381+243+153" ] || fail "the box covers $box, not 489x381+243+153"
echo "Ctrl+D opens the box over 489x381+243+153 and nothing else"

# What lay under a closed box is drawn again.
xdotool key Return
wait_before || fail "Enter did not close the box, or its place was not drawn again"
echo "Enter closes it and the screen is as before"

xdotool key ctrl+d
wait_box || fail "a second Ctrl+D opened no box"
# Button 104: (190, 320) in the box, 110 x 36.
xdotool mousemove "$((wx + 243 + 245))" "$((wy + 153 + 338))" click 1
wait_before || fail "a click on button 104 did not close the box, or its place was not drawn again"
echo "a click on button 104 closes the second box and the screen is as before"

close_window $game
EOS
on_x "$work/run.sh"
