#!/usr/bin/env bash
# The train screens on the real program and display, on the sample data set,
# on an X server of its own: screen_view on the screens' fixture game,
# started on the train list (mode 7), saved as "trains" at the end.
# - each of the three rows shows its own train's cars in its top band, and
#   no car stands over the description of the row above;
# - a double click on the diesel train's row (3, the second) of list 1301
#   opens its detail screen: "screen 3", the cab showing the diesel's
#   pictures (unlike the steam train's, seen later);
# - a press on the middle of the speed lever 746 sets the diesel's speed;
# - 779 goes back to the list: "screen 7"; the steam train's row (2, the
#   first) opens its screen, whose cab differs, and 779 returns;
# - the steam train's sell button and Enter at the confirmation sell it;
# - the saved game ("fvntool world run" with "trains") has the diesel's
#   setting within 45..55 and no steam train of Tester_Lines.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN

cat >"$work/run.sh" <<'EOS'
# cab PNG: the cab's part of a settled grab (the backgrounds 739..741).
cab() { settled "$work/full.png"; convert "$work/full.png" -crop 500x235+10+10 +repage "$1"; }
# open_row ROW: a double click on row ROW (0 the top) of list 1301.
open_row() {
  where 1301
  xdotool mousemove $((wx + x + 300)) $((wy + y + 150 * $1 + 100)) click --repeat 2 --delay 120 1
}

# dark FILE GEOMETRY: how many pixels of the area are near black (the cars'
# wheels; the cards, their texts and frames are lighter).
dark() { convert "$1" -crop "$2" +repage -colorspace gray -threshold 8% -negate -format '%[fx:round(mean*w*h)]' info:; }

n=0
start_screen_view "$work/home" --game fixture --mode 7 --save trains
wait_for_window $tool "$work/out.txt"
expect "screen 7"

# The rows lie 150 pixels apart, 146 high; a row's description starts 43 pixels into it.
where 1301
settled "$work/list.png"
for row in 0 1 2; do
  top=$((y + 150 * row))
  [ "$(dark "$work/list.png" "400x43+$((x + 10))+$top")" -gt 0 ] || fail "row $row shows no cars"
  [ "$(dark "$work/list.png" "400x96+$((x + 10))+$((top + 50))")" -eq 0 ] || fail "cars stand over row $row's description"
done
echo "each row shows its own cars above its description"

open_row 1
expect "screen 3"
cab "$work/diesel.png"
echo "a double click on the diesel train's row opens its screen"

# The lever's middle: half speed.
where 746
xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2)) mousedown 1 sleep 0.2 mouseup 1
echo "the lever pressed at its middle"

where 779
click $((x + w / 2)) $((y + h / 2))
expect "screen 7"
open_row 0
expect "screen 3"
cab "$work/steam.png"
[ "$(compare -metric AE "$work/diesel.png" "$work/steam.png" null: 2>&1 || true)" != 0 ] ||
  fail "the diesel's cab looks like the steam engine's"
echo "the steam engine's cab differs from the diesel's"
where 779
click $((x + w / 2)) $((y + h / 2))
expect "screen 7"

# The steam train's (the top row's) sell button, Enter at the confirmation.
where 9000
click $((x + w / 2)) $((y + h / 2))
sleep 0.5
xdotool key Return
for _ in $(seq 100); do
  echo "where 9002" >&3
  n=$((n + 1))
  [ "$(wait_line "$work/out.txt" $n $tool)" = "none 9002" ] && break
  sleep 0.1
done
[ "$(sed -n "${n}p" "$work/out.txt")" = "none 9002" ] || fail "the list still has three rows"
echo "the steam train sold from its row"
quit_screen_view
grep -q "^saved trains$" "$work/out.txt" || fail "the game was not saved: $(cat "$work/out.txt")"
EOS
on_x "$work/run.sh"

lines=$(cd "$games" && printf 'load trains.gm2\ntrains\n' | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run -)
setting=$(awk '$1 == "train" && $2 == 3 { for (i = 3; i <= NF; i++) if ($i ~ /^setting=/) print substr($i, 9) }' <<<"$lines")
[ -n "$setting" ] && [ "$setting" -ge 45 ] && [ "$setting" -le 55 ] || fail "the diesel's setting is '$setting'"
! grep -E '^train [0-9]+ company=1 .* model=0 ' <<<"$lines" >/dev/null || fail "Tester_Lines still has a steam train"
echo "the saved game has the diesel at $setting and no steam train of Tester_Lines"
echo "train screens: ok"
