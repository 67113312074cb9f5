#!/usr/bin/env bash
# The splash, then the setup screen that covers it once a key ends its wait,
# stay what the game shows, on the sample data set in a window on a 1024x768
# X server of its own:
# - Print writes a screenshot that holds the screen;
# - F4 (to full screen and back) shows the screen again in the new mode, and
#   the screenshot after it holds it too;
# - F3 (to 256 colours, which the game offers beside the desktop's depth)
#   and F3 again show the screen as it was.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN
# The splash centred on the black 1024x768 screen.
convert -size 1024x768 xc:black "$work/sample/splash.bmp" -gravity center -composite "$work/splash.png"

cat >"$work/run.sh" <<'EOS'
prefs="$work/home/.tarn/fvn"
# A first start's preferences with the tutorial hints off: no hint box comes
# over the setup screen.
prefs_without_hints "$work/home"

grab() { screen_grab "$wx" "$wy" 1024 768 "$work/$1"; }
# Pixels of two pictures that differ beyond the 16-bit display's rounding.
differ() { compare -metric AE -fuzz 3% "$work/$1" "$work/$2" null: 2>&1 || true; }
# wait_shows PICTURE: waits until the window shows the picture.
wait_shows() {
  for _ in $(seq 300); do
    grab now.png
    [ "$(differ "$1" now.png)" = 0 ] && return 0
    kill -0 $game 2>/dev/null || fail "the game ended"
    sleep 0.1
  done
  return 1
}
# screenshot NAME: Print, then wait for the numbered file; it holds the screen.
screenshot() {
  xdotool key Print
  for _ in $(seq 300); do [ -s "$prefs/$1" ] && break; sleep 0.1; done
  [ -s "$prefs/$1" ] || fail "Print wrote no $1"
  convert "$prefs/$1" "$work/shot.png"
  [ "$(differ screen.png shot.png)" = 0 ] || fail "$1 does not hold the screen ($(differ screen.png shot.png) pixels differ)"
}

HOME="$work/home" FVN_DATA="$work/sample" "$FVN_BIN" --windowed --nocdrom >"$work/out.txt" 2>"$work/err.txt" &
game=$!
trap 'kill -9 $game 2>/dev/null || true' EXIT
wait_for_window $game
wait_shows splash.png || fail "the splash does not show"

# A key ends the splash's wait and the setup screen covers it, the same in
# two grabs in a row; the main loop takes Print after it.
xdotool key space
for _ in $(seq 300); do
  grab before.png
  sleep 0.1
  grab screen.png
  [ "$(differ splash.png screen.png)" != 0 ] && [ "$(differ before.png screen.png)" = 0 ] && break
done
[ "$(differ splash.png screen.png)" != 0 ] || fail "no screen covers the splash"
screenshot shot001.pcx
echo "Print after the splash holds the setup screen"

# Keys are handled in order: once Print after F4 has written its file, the
# new mode has been set and drawn.
xdotool key F4
screenshot shot002.pcx
wait_shows screen.png || fail "after F4 the full screen shows $(differ screen.png now.png) pixels other than the screen"
echo "F4 to full screen shows the screen again"
xdotool key F4
screenshot shot003.pcx
wait_for_window $game
wait_shows screen.png || fail "after F4 back the window shows $(differ screen.png now.png) pixels other than the screen"
echo "F4 back to the window shows the screen again"

# F3 switches to 256 colours and F3 again back to the desktop's depth; the
# first switch is seen before the second key (the screen changes).
grab before.png
xdotool key F3
for _ in $(seq 300); do
  grab now.png 2>/dev/null && [ "$(differ before.png now.png)" -gt 0 ] && break
  sleep 0.1
done
xdotool key F3
wait_for_window $game
wait_shows screen.png || fail "after F3 twice the window shows $(differ screen.png now.png) pixels other than the screen"
echo "F3 to 256 colours and back shows the screen again"

close_window $game
EOS
on_x --size 1024x768 "$work/run.sh"
