#!/usr/bin/env bash
# The hot spot and the overview map on screen through "fvntool win view",
# with the software pointer: a test layout packed beside the sample set holds
# hot spot 300 (pointer shape 3, hot key "A") and overview map 301. Over the
# hot spot the screen shows "mousco.imb" entry 3 at the pointer minus (46, 8),
# after leaving it entry 0 at the pointer minus (4, 1); "a" prints the hot
# spot's MSG_COMMAND; a click on the overview prints its MSG_COMMAND and the
# viewer goes on, though no world exists.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVNTOOL_BIN X_CLOSE_WINDOW_BIN
rm "$work/sample/splash.bmp"
"$FVNTOOL_BIN" win build "$FVN_SOURCE_DIR/data/layouts/maptest.txt" "$work/maptest.win" >/dev/null
"$FVNTOOL_BIN" pack build "$work/sample/data/maptest.pk2" "$work/maptest.win" >/dev/null

cat >"$work/run.sh" <<'EOS'
pointers="$FVN_SOURCE_DIR/data/pointers"
prefs="$work/home/.tarn/fvn/fvn_zqc.cfg"

start_view() {
  HOME="$work/home" FVN_DATA="$work/sample" "$FVNTOOL_BIN" win view maptest.win --at 100,50 \
    >"$work/out.txt" 2>"$work/err.txt" &
  tool=$!
  trap 'kill -9 $tool 2>/dev/null || true' EXIT
  wait_for_window $tool "$work/out.txt"
}

stop_view() { close_window $tool; }

# Polls until the screen shows pointer picture $1 (W x H) with its top-left at ($4, $5).
expect_pointer() {
  wait_shows "$pointers/$1" 10 "$2x$3+$4+$5" "$work/pointer.png" ||
    fail "the screen does not show $1 at ($4, $5) ($differ pixels differ)"
}

wait_for() { for _ in $(seq 300); do [ "$(grep -c "$1" "$work/out.txt")" -ge "$2" ] && return 0; sleep 0.1; done; return 1; }

# The first start writes the preferences; the software pointer is GuiOptions
# word 5, byte 635 of the file.
start_view
stop_view
[ "$(stat -c %s "$prefs")" -eq 711 ] || fail "no preferences file to change"
printf '\001' | dd of="$prefs" bs=1 seek=635 conv=notrunc status=none

start_view
grep -qx 'shown maptest.win at 100,50 size 400x300' "$work/out.txt" || fail "the layout is not where --at puts it"
# Hot spot 300 covers (120, 70) to (239, 149) of the screen.
px=$((wx + 180)) py=$((wy + 110))
xdotool mousemove "$px" "$py"
expect_pointer mousco03.pgm 47 22 $((px - 46)) $((py - 8))
echo "over the hot spot the pointer is entry 3 at the pointer minus (46, 8)"
px=$((wx + 60)) py=$((wy + 300))
xdotool mousemove "$px" "$py"
expect_pointer mousco00.pgm 50 47 $((px - 4)) $((py - 1))
echo "after leaving it the pointer is entry 0 again"

xdotool key a
wait_for '^MSG_COMMAND id=300 ' 1 || fail "\"a\" printed no MSG_COMMAND of the hot spot"
echo "\"a\" reports the hot spot's MSG_COMMAND"

# Overview 301 covers (300, 70) to (449, 219) of the screen.
xdotool mousemove $((wx + 375)) $((wy + 145))
sleep 0.3
xdotool click 1
wait_for '^MSG_COMMAND id=301 ' 1 || fail "a click on the overview printed no MSG_COMMAND"
xdotool key a
if ! wait_for '^MSG_COMMAND id=300 ' 2; then
  kill -0 $tool 2>/dev/null || fail "the viewer ended after the click on the overview"
  fail "the viewer does not go on after the click on the overview"
fi
echo "a click on the overview reports its MSG_COMMAND and the viewer goes on"
stop_view
EOS
on_x "$work/run.sh"
