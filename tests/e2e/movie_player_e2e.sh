#!/usr/bin/env bash
# The movie player control of the full-screen movie window, in "fvntool win
# view" on the sample data set: the intro plays doubled over (192, 144) to
# (831, 623) of the 1024x768 window with black around it; a key ends it and
# its last picture stays; a campaign film (row 13) leaves the screen black.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVNTOOL_BIN X_CLOSE_WINDOW_BIN
# Two minutes each (a picture a second), so that a key press surely comes
# before the end even on a busy machine.
for movie in intro_01 cv01; do
  "$FVNTOOL_BIN" movie build "$work/sample/anim/$movie.mjpg" --size 320x240 --frames 120 --frame-ms 1000 >/dev/null
done

cat >"$work/run.sh" <<'EOS'
play() {  # play ROW: the movie window plays the row; waits until it shows
  HOME="$work/home" FVN_DATA="$work/sample" "$FVNTOOL_BIN" win view smackwi2.win --send "151,4101,$1,0" \
    >"$work/out.txt" 2>"$work/err.txt" &
  tool=$!
  trap 'kill -9 $tool 2>/dev/null || true' EXIT
  wait_for_window $tool
  for _ in $(seq 100); do [ "$(brightest 192 144 640 480)" -gt 0 ] && break; sleep 0.1; done
  [ "$(brightest 192 144 640 480)" -gt 0 ] || fail "movie $1 shows nothing in (192, 144)-(831, 623)"
  black_around || fail "movie $1 is not black around its area"
  grep -q '^shown' "$work/out.txt" && fail "movie $1 ended before the key"
  xdotool key space
  for _ in $(seq 100); do grep -q '^shown' "$work/out.txt" && break; sleep 0.1; done
  grep -q '^shown' "$work/out.txt" || fail "a key did not end movie $1"
}

stop() { close_window $tool; }

play 12
[ "$(brightest 192 144 640 480)" -gt 0 ] || fail "the intro's last picture did not stay"
black_around || fail "the screen is not black around the intro's picture"
echo "the intro plays doubled in the centre; a key ends it and its picture stays"
stop

play 13
# Up to 10 s for the cleared screen to reach the X server.
for _ in $(seq 100); do [ "$(brightest 0 0 1024 768)" -eq 0 ] && break; sleep 0.1; done
[ "$(brightest 0 0 1024 768)" -eq 0 ] || fail "the screen is not black after movie 13"
echo "a key ends movie 13 and the screen is black afterwards"
stop
EOS
on_x "$work/run.sh"
