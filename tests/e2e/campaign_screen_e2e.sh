#!/usr/bin/env bash
# The campaign screen on the real program and display, on the sample data
# set, on an X server of its own: screen_view from the setup screen, saving
# at quit:
# - "campaign 0" shows the campaign screen ("screen 12");
# - Right scrolls the panorama by 128 pixels: the sky band shows what it
#   showed 128 pixels further right;
# - a double click on the first chapter's button plays the chapter's intro
#   movie full screen; a key ends it and the chapter starts ("screen 1")
#   with its briefing box, which Enter closes;
# - after quit the saved game is a campaign game: "fvntool files 6" (campaign
#   games) lists it and "fvntool files 4" (other saved games) does not.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN SCREEN_VIEW_BIN
# The first chapter's movie lasts two minutes (a picture a second), so that
# the key surely comes before its end even on a busy machine.
"$FVNTOOL_BIN" movie build "$work/sample/anim/cv01.mjpg" --size 320x240 --frames 120 --frame-ms 1000 >/dev/null

cat >"$work/run.sh" <<'EOS'
prefs_without_hints "$work/home"
start_screen_view "$work/home" --save chapter
n=0
wait_for_window $tool "$work/out.txt"
expect "screen 11"
echo "campaign 0" >&3
expect "screen 12"
# The pointer rests away from the scroll hot spots at the screen's edges.
xdotool mousemove $((wx + 512)) $((wy + 20))
echo "the campaign screen shows"

# The sky band above the columns' frames and the back labels: nothing but panorama.
band="896x100"
settled "$work/before.png"
xdotool key Right
moved=""
for _ in $(seq 100); do
  settled "$work/after.png"
  convert "$work/before.png" -crop "$band+128+0" +repage "$work/before_band.png"
  convert "$work/after.png" -crop "$band+0+0" +repage "$work/after_band.png"
  differ=$(compare -metric AE "$work/before_band.png" "$work/after_band.png" null: 2>&1 || true)
  [ "${differ%%.*}" = 0 ] && moved=1 && break
  sleep 0.1
done
[ -n "$moved" ] || fail "Right did not move the panorama by 128 pixels ($differ pixels differ)"
convert "$work/before.png" -crop "$band+0+0" +repage "$work/still_band.png"
differ=$(compare -metric AE "$work/still_band.png" "$work/after_band.png" null: 2>&1 || true)
[ "${differ%%.*}" -gt 1000 ] || fail "the panorama's sky band is too plain to show a move"
echo "Right moves the panorama by 128 pixels"

# A double click on the first chapter's button: its intro movie plays full
# screen (black around its centred picture) until a key, then the chapter starts.
# The two clicks go as close together as the tool sends them: the screen
# counts a second click within 399 ms, and a busy machine can hold the tool
# back that long between them.
where 36100
xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2)) click --repeat 2 --delay 0 1
movie=""
for _ in $(seq 300); do
  black_around && movie=1 && break
  sleep 0.1
done
[ -n "$movie" ] || fail "no full-screen movie played after the double click"
tail -n +"$((n + 1))" "$work/out.txt" | grep -qx "screen 1" && fail "the chapter started before the movie's end"
started=""
xdotool key space
for _ in $(seq 300); do
  tail -n +"$((n + 1))" "$work/out.txt" | grep -qx "screen 1" && started=1 && break
  sleep 0.1
done
[ -n "$started" ] || fail "the chapter did not start after a key on its movie"
echo "a double click plays the chapter's movie, and a key starts the chapter"

# The chapter's start opens its briefing box; "quit" waits until Enter closes it.
briefing=""
for _ in $(seq 300); do
  [ "$(ask modal "^modal ")" = "modal 1" ] && briefing=1 && break
  sleep 0.1
done
[ -n "$briefing" ] || fail "no briefing box came at the chapter's start"
echo "quit" >&3
xdotool key Return
for _ in $(seq 300); do
  kill -0 "$tool" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$tool" 2>/dev/null && fail "screen_view did not end after Enter on the briefing and quit"
wait "$tool" || fail "screen_view ended with status $?"
trap - EXIT
exec 3>&-
grep -q LeakSanitizer "$work/err.txt" && fail "a leak was reported"
grep -qx "saved chapter" "$work/out.txt" || fail "screen_view did not save: $(cat "$work/out.txt")"
HOME="$work/home" FVN_DATA="$work/sample" "$FVNTOOL_BIN" files 6 >"$work/files6.txt"
HOME="$work/home" FVN_DATA="$work/sample" "$FVNTOOL_BIN" files 4 >"$work/files4.txt"
grep -q '^"chapter" ' "$work/files6.txt" || fail "the campaign games do not list it: $(cat "$work/files6.txt")"
grep -q '^"chapter' "$work/files4.txt" && fail "the other saved games list it: $(cat "$work/files4.txt")"
echo "the saved chapter is a campaign game"
echo "campaign screen: ok"
EOS
on_x "$work/run.sh"
