#!/usr/bin/env bash
# A player's first start on the sample data set, on an X server of its own at
# 24 and at 16 bits: the window opens with its caption and icon, the intro
# plays doubled in the middle of the screen with black around it until a key
# ends it, the screen then shows the splash picture, and closing the window
# (as a window manager's close button does) ends the game with status 0 after
# it wrote the preferences file.
# At 24 bits the window is closed once the splash is over and the main loop
# runs; at 16 bits while the splash shows, which hands the quit request on.
. "$(dirname "$0")/e2e_lib.sh"
opening FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN
caption="Ferrovane - Quillon Edition"
# The intro lasts two minutes (a picture a second), so that the key surely
# comes before its end even on a busy machine.
"$FVNTOOL_BIN" movie build "$work/sample/anim/intro_01.mjpg" --size 320x240 --frames 120 --frame-ms 1000 >/dev/null

# One start: $1 depth, $2 "after" or "during" (when the window is closed).
cat >"$work/start.sh" <<'EOF'
depth=$1 when=$2 label="depth $1"
fail() { echo "FAIL ($label): $*"; [ -f "$run/err.txt" ] && cat "$run/out.txt" "$run/err.txt"; exit 1; }
run="$work/run$depth"
mkdir -p "$run/home"
HOME="$run/home" FVN_DATA="$work/sample" "$FVN_BIN" --windowed --nocdrom >"$run/out.txt" 2>"$run/err.txt" &
game=$!
trap 'kill -9 $game 2>/dev/null || true' EXIT

wait_for_window $game
xprop -id "$window" WM_NAME | grep -qF "\"$caption\"" || fail "caption"
xprop -id "$window" _NET_WM_ICON | grep -aq 'Icon (32 x 32)' || fail "the icon of the sample set is not shown"

# The intro plays first, over (192, 144) to (831, 623) of the window.
for _ in $(seq 300); do [ "$(brightest 192 144 640 480)" -gt 0 ] && break; sleep 0.1; done
[ "$(brightest 192 144 640 480)" -gt 0 ] || fail "the intro shows nothing in (192, 144)-(831, 623)"
black_around || fail "the screen is not black around the intro"
xdotool key space
echo "$label: the intro plays in the middle of the black screen"

# A key ends it and the game goes on to the splash, centred on the 1024x768
# screen in the window; poll until the screen shows it.
sx=$((wx + (1024 - 640) / 2)) sy=$((wy + (768 - 480) / 2))
wait_shows "$work/sample/splash.bmp" 3 "640x480+$sx+$sy" "$run/screen.png" ||
  fail "the screen does not show the splash picture ($differ pixels differ)"
echo "$label: the splash shows at ($sx, $sy)"

if [ "$when" = after ]; then
  # The splash gives way after 5 seconds: wait up to 30 s for the screen that
  # covers it.
  gone=""
  for _ in $(seq 300); do
    screen_grab "$sx" "$sy" 640 480 "$run/screen.png"
    differ=$(compare -metric AE -fuzz 3% "$work/sample/splash.bmp" "$run/screen.png" null: 2>&1 || true)
    if [ "$differ" != 0 ]; then gone=1; break; fi
    kill -0 $game 2>/dev/null || fail "the game ended while the splash showed"
    sleep 0.1
  done
  [ -n "$gone" ] || fail "the splash did not give way"
  kill -0 $game 2>/dev/null || fail "the game ended in its main loop"
fi
close_window $game
prefs="$run/home/.tarn/fvn/fvn_zqc.cfg"
[ -f "$prefs" ] || fail "no preferences file"
[ "$(stat -c %s "$prefs")" -eq 711 ] || fail "the preferences file is not 711 bytes"
[ "$(stat -c %a "$prefs")" = 600 ] || fail "the preferences file is not private"
echo "$label: closed $when the splash, status 0, preferences written"
EOF
export caption
on_x "$work/start.sh" 24 after
on_x --depth 16 "$work/start.sh" 16 during
