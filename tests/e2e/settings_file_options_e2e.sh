#!/usr/bin/env bash
# The settings and file options dialogs on the real program and display, on
# the sample data set, on an X server of its own: screen_view on the screens'
# fixture game, saved on leaving as "out".
# - "settings": on the game tab of list 34900 the year-end radio "not shown"
#   (34975), on the detail tab the view size slider (34931) at 3, and the
#   speed slider (34907) at its left end; OK. The preferences file then holds
#   2 at bytes 556..559 and 3 at bytes 44..47, the main view (253) lies at
#   (153, 60)..(870, 427) with cleared bars around it, and the game is paused;
# - "fileopt", its save button (502), "abc" typed, Enter and accept print
#   "saved abc" and write "games/abc.gm2", which "fvntool world info" reads;
# - a game month later (the speed slider at its right end until the date
#   control (266) shows another month, then back at its left end),
#   "fileopt", its load button (501) and a double click on "abc" print
#   "loaded abc",
#   and the game saved on leaving has the date and the books of "abc".
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN

cat >"$work/run.sh" <<'EOS'
n=0
# tab I: a click on row I of the settings' tab list (rows 24 high, 2 apart,
# from 4 below its top); waits until the tab's control SHOWN shows.
tab() {
  where 34900
  click $((x + w / 2)) $((y + 4 + $1 * 26 + 12))
  where "$2"
}
# speed END: the settings' speed slider clicked at its left (0) or right end.
speed() {
  echo settings >&3
  where 34907
  if [ "$1" = 0 ]; then click $((x + 17)) $((y + h / 2)); else click $((x + w - 17)) $((y + h / 2)); fi
  click_control 34901
  expect "settings 1"
}
# save_as NAME: in the save requester, NAME typed into the name field
# (405), Enter, then a click on accept (406).
save_as() {
  where 406
  local ax=$x ay=$y aw=$w ah=$h
  where 405
  click $((x + 20)) $((y + h / 2))
  xdotool type --delay 50 "$1"
  xdotool key Return
  click $((ax + aw / 2)) $((ay + ah / 2))
}
cfg="$work/home/.tarn/fvn/fvn_zqc.cfg"
word() { od -An -t d4 -j "$1" -N 4 "$cfg" | tr -d ' '; }
pixel() { convert "$work/screen.png" -crop "1x1+$1+$2" +repage -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:; }

start_screen_view "$work/home" --game fixture --mode 1 --save out
wait_for_window $tool "$work/out.txt"
expect "screen 1"

echo settings >&3
tab 2 34975
click_control 34975
tab 1 34931
where 34931
# The track begins after the 16-pixel arrow; the 20-pixel thumb travels 180
# pixels over positions 0..4, so position 3 is 16 + 10 + 108..143 in.
click $((x + 152)) $((y + h / 2))
where 34907
click $((x + 17)) $((y + h / 2))
click_control 34901
expect "settings 1"
[ "$(word 556)" = 2 ] || fail "the year-end report byte is $(word 556)"
[ "$(word 44)" = 3 ] || fail "the view size is $(word 44)"
echo "where 253" >&3
expect "at 253 153 60 718 368"
settled "$work/screen.png"
for point in "100 200" "950 200" "500 30" "500 470"; do
  [ "$(pixel $point)" = "0,0,0" ] || fail "the bar around the view is not cleared at $point: $(pixel $point)"
done
[ "$(pixel 500 240)" != "0,0,0" ] || fail "the view itself is blank"
echo "the settings set the year-end report and the view size, and the view took its size"

echo "caption 266" >&3
n=$((n + 1))
saved_date=$(wait_line "$work/out.txt" $n $tool)
echo fileopt >&3
click_control 502
save_as abc
expect "saved abc"
[ -f "$work/home/.tarn/fvn/games/abc.gm2" ] || fail "games/abc.gm2 was not written"
echo "the file options saved abc"

speed 10
for _ in $(seq 600); do
  echo "caption 266" >&3
  n=$((n + 1))
  now=$(wait_line "$work/out.txt" $n $tool)
  [ "$now" != "$saved_date" ] && break
  sleep 0.1
done
[ "$now" != "$saved_date" ] || fail "the date stays at '$saved_date'"
speed 0
echo fileopt >&3
click_control 501
# The list (401) sorts by name: "abc" is its first row (20 high, from 4
# below its top); a double click loads it.
where 401
xdotool mousemove $((wx + x + 40)) $((wy + y + 4 + 10)) click --repeat 2 --delay 80 1
expect "loaded abc"
# Paused, the game does not step: the date field must show the loaded date.
echo "caption 266" >&3
n=$((n + 1))
loaded_date=$(wait_line "$work/out.txt" $n $tool)
[ "$loaded_date" = "$saved_date" ] || fail "after the load the date field reads '$loaded_date', not '$saved_date'"
echo "the file options loaded abc back from ${now#caption 266 }"

quit_screen_view
grep -q "^saved out" "$work/out.txt" || fail "the game was not saved"
EOS
on_x "$work/run.sh"

games="$work/home/.tarn/fvn/games"
(cd "$games" && FVN_DATA="$work/sample" "$FVNTOOL_BIN" world info abc.gm2) >"$work/info.txt" 2>&1 ||
  { cat "$work/info.txt"; fail "fvntool world info does not read abc.gm2"; }
# The date and books after "load" and "advance 0", without the load's own line.
state() {
  (cd "$games" && printf 'load %s\nadvance 0\nbooks\n' "$1" | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1) |
    tail -n +2
}
abc=$(state abc.gm2)
out=$(state out.gm2)
grep -q "^at " <<<"$abc" || { echo "$abc"; fail "abc.gm2 was not read"; }
[ "$abc" = "$out" ] || { diff <(echo "$abc") <(echo "$out") || true; fail "the game left is not abc"; }
echo "settings and file options: ok"
