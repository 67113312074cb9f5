#!/usr/bin/env bash
# The pointer and screenshots on the real game, on the sample data set without
# its splash picture, over the setup screen, in a window on an X server of
# its own:
# - with the hardware cursor (the default), the X server shows the arrow of
#   "mousbw01.imb" with its hot spot at (0, 0), and Print writes "shot001.pcx"
#   into the preferences folder, equal to the window on the X screen;
# - with the software pointer (GuiOptions word 5, byte 635 of the preferences
#   file), the X screen shows "mousco.imb" entry 0 at the pointer minus (4, 1)
#   over the screen, and the next screenshot shows the screen without it.
# The grabs wait for the screen they expect: the setup screen as "fvntool win
# view setup.win" draws it outside its controls before the first Print, and
# under the pointer's place what that Print wrote.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN X_CURSOR_IMAGE_BIN
rm "$work/sample/splash.bmp"

cat >"$work/run.sh" <<'EOS'
prefs="$work/home/.tarn/fvn"
pointers="$FVN_SOURCE_DIR/data/pointers"
fail() { echo "FAIL ($label): $*"; [ -f "$work/err.txt" ] && cat "$work/out.txt" "$work/err.txt"; exit 1; }

start_game() {
  HOME="$work/home" FVN_DATA="$work/sample" "$FVN_BIN" --windowed --nocdrom >"$work/out.txt" 2>"$work/err.txt" &
  game=$!
  trap 'kill -9 $game 2>/dev/null || true' EXIT
  wait_for_window $game
}

stop_game() { close_window $game; }
# A first start's preferences with the tutorial hints off: no hint box comes
# over the setup screen.
prefs_without_hints "$work/home"

# Print, then wait for the numbered file.
screenshot() {
  xdotool key Print
  for _ in $(seq 100); do [ -s "$prefs/$1" ] && return 0; sleep 0.1; done
  fail "Print wrote no $1"
}

# The cursor as x_cursor_image prints it, from a "mousbw" picture (0 '.', 1 'o', 2 '#').
expected_cursor() {
  echo "32 32 $2 $3"
  tail -n +4 "$pointers/$1" | tr -d ' \n' | tr '012' '.o#' | fold -w 32
  echo
}

label="hardware cursor"
layout_view setup.win
start_game
shows setup.win
px=$((wx + 300)) py=$((wy + 200))
xdotool mousemove "$px" "$py"
expected_cursor mousbw01.pgm 0 0 >"$work/cursor.want"
shown=""
for _ in $(seq 300); do
  "$X_CURSOR_IMAGE_BIN" >"$work/cursor.got" || fail "the cursor cannot be read"
  if cmp -s "$work/cursor.want" "$work/cursor.got"; then shown=1; break; fi
  sleep 0.1
done
[ -n "$shown" ] || { diff "$work/cursor.want" "$work/cursor.got" | head -20; fail "the X server does not show shape 0's cursor"; }
echo "$label: the X server shows shape 0's cursor, hot spot (0, 0)"

screenshot shot001.pcx
# The window may show the screen a pass after the shot was written.
wait_shows "$prefs/shot001.pcx" 3 "1024x768+$wx+$wy" "$work/window.png" ||
  fail "shot001.pcx differs from the window in $differ pixels"
echo "$label: shot001.pcx equals the window"
stop_game

label="software pointer"
[ "$(stat -c %s "$prefs/fvn_zqc.cfg")" -eq 711 ] || fail "no preferences file to change"
printf '\001' | dd of="$prefs/fvn_zqc.cfg" bs=1 seek=635 conv=notrunc status=none
start_game
px=$((wx + 300)) py=$((wy + 200))
box="50x47+$((px - 4))+$((py - 1))" shot_box="50x47+$((px - wx - 4))+$((py - wy - 1))"
# What the screen shows there without the pointer, then the pointer over it:
# entry 0 is 50 x 47 with its hot spot at (4, 1), 0 transparent, 1 near
# black, 255 white. The game starts with the pointer where the first start
# left it, in the box: the box is taken once the pointer has left it and the
# screen is drawn, as the first start's shot shows it there.
xdotool mousemove "$((wx + 900))" "$((wy + 700))"
convert "$prefs/shot001.pcx" -crop "$shot_box" +repage "$work/shot_under.png"
wait_shows "$work/shot_under.png" 3 "$box" "$work/under.png" ||
  fail "the screen under the pointer's place differs from shot001.pcx in $differ pixels"
convert "$pointers/mousco00.pgm" -threshold 0 "$work/mask.png"
convert "$work/under.png" "$pointers/mousco00.pgm" "$work/mask.png" -composite "$work/expected.png"
xdotool mousemove "$px" "$py"
wait_shows "$work/expected.png" 10 "$box" "$work/pointer.png" ||
  fail "the X screen does not show mousco.imb entry 0 at the pointer minus (4, 1) ($differ pixels differ)"
echo "$label: the X screen shows mousco.imb entry 0 at the pointer minus (4, 1)"

screenshot shot002.pcx
convert "$prefs/shot002.pcx" -crop "$shot_box" +repage "$work/shot.png"
differ=$(compare -metric AE -fuzz 3% "$work/under.png" "$work/shot.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the screenshot shows something under the pointer ($differ pixels)"
echo "$label: the screenshot holds no pointer"
stop_game
EOS
on_x "$work/run.sh"
