#!/usr/bin/env bash
# The message box on the real game, on the sample data set without its splash
# picture, in a window on an X server of its own: Ctrl+D (no notification yet)
# opens the style-1 box with text 2246 over exactly the rectangle the box
# arithmetic gives on 1024 x 768 (489 x 381 at (243, 153): no strips, centred
# less 24 pixels across and 40 up) and changes the screen nowhere else; Enter
# closes it; a second one closes on a click on button 104.
set -euo pipefail
: "${FVN_BIN:?}" "${FVNTOOL_BIN:?}" "${X_CLOSE_WINDOW_BIN:?}" "${FVN_SOURCE_DIR:?}"
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"

"$FVNTOOL_BIN" sample "$work/sample" >/dev/null
rm "$work/sample/splash.bmp"
mkdir -p "$work/home"

cat >"$work/run.sh" <<'EOS'
set -euo pipefail
fail() { echo "FAIL: $*"; cat "$work/out.txt" "$work/err.txt" 2>/dev/null || true; exit 1; }

HOME="$work/home" FVN_DATA="$work/sample" "$FVN_BIN" --windowed --nocdrom >"$work/out.txt" 2>"$work/err.txt" &
game=$!
trap 'kill -9 $game 2>/dev/null || true' EXIT
wait_for_window $game
# The pointer stays outside the box.
xdotool mousemove "$((wx + 5))" "$((wy + 5))"
sleep 1

grab() { import -window root -crop "1024x768+$wx+$wy" +repage "$work/$1"; }
# The box of the pixels that differ between two grabs, as WxH+X+Y.
changed() { convert "$work/$1" "$work/$2" -compose difference -composite -threshold 0 -format '%@' info:; }
# Waits until the screen differs from a grab.
wait_screen() {
  for _ in $(seq 60); do
    grab now.png
    differ=$(compare -metric AE "$work/$2" "$work/now.png" null: 2>&1 || true)
    [ "$differ" != 0 ] && return 0
    sleep 0.1
  done
  return 1
}

grab before.png
xdotool key ctrl+d
wait_screen changed before.png || fail "Ctrl+D changed nothing on the screen"
sleep 0.5
grab box.png
[ "$(changed before.png box.png)" = "489x381+243+153" ] || fail "the box covers $(changed before.png box.png), not 489x381+243+153"
echo "Ctrl+D opens the box over 489x381+243+153 and nothing else"

# Nothing repaints the screen behind a closed box, so an open box is told by
# dragging it by its upper panel: an open box moves, a closed one leaves the
# screen as it is.
drag_box() {  # drag_box X Y: press at (X, Y) in the game window, move 100 pixels right and down
  xdotool mousemove "$((wx + $1))" "$((wy + $2))"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  xdotool mousemove "$((wx + $1 + 50))" "$((wy + $2 + 50))"
  sleep 0.2
  xdotool mousemove "$((wx + $1 + 100))" "$((wy + $2 + 100))"
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
}

xdotool key Return
sleep 0.5
drag_box 263 173
grab closed.png
[ "$(compare -metric AE "$work/box.png" "$work/closed.png" null: 2>&1 || true)" = 0 ] || fail "Enter did not close the box"
echo "Enter closes it"

xdotool key ctrl+d
sleep 0.5
# An open box shows button 104 in its hover look under the pointer: (190, 320) in the box, 110 x 36.
xdotool mousemove "$((wx + 243 + 245))" "$((wy + 153 + 338))"
wait_screen changed closed.png || fail "a second Ctrl+D opened no box"
sleep 0.3
xdotool click 1
sleep 0.5
grab clicked.png
drag_box 263 173
grab after.png
[ "$(compare -metric AE "$work/clicked.png" "$work/after.png" null: 2>&1 || true)" = 0 ] || fail "a click on button 104 did not close the box"
echo "a click on button 104 closes the second box"

"$X_CLOSE_WINDOW_BIN" "$window" || fail "the window cannot be closed"
for _ in $(seq 200); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
trap - EXIT
EOS
export work FVN_BIN FVNTOOL_BIN FVN_SOURCE_DIR X_CLOSE_WINDOW_BIN
"$FVN_SOURCE_DIR/tests/support/with_xvfb.sh" --depth 24 bash "$work/run.sh"
