#!/usr/bin/env bash
# Charts, the high-score tables and the map size dialog end to end, on the
# sample data set:
# - fvntool chart: the round ranges; a drawn chart's PCX holds the grid
#   colour (24, 23, 20), as the PCX writer makes 8-bit of 5-bit (x 8), along
#   the tick rows of the plot it reports, and nowhere on the rows between;
# - fvntool hiscore: a first look makes the default file in the preferences
#   folder, mode 0600; a copy in the install folder is read, and a new row is
#   written to the preferences folder only; a file cut short is listed sanely;
# - on the real program and display (screen_view on an X server of its own):
#   "hiscore 0 0" frames the first scenario row, whose line lies at
#   410 + 40 + 30 on the screen, with a 1004 x 26 frame at (10, 477) in the
#   display format's 0x7ff0, and a key closes the tables ("hiscore closed");
#   on a 300 x 500 map, "mapsize", a click on the width bar's right arrow and
#   Enter print "mapsize 102 301 500".
. "$(dirname "$0")/e2e_lib.sh"
opening FVNTOOL_BIN SCREEN_VIEW_BIN
export FVN_DATA="$work/sample"

# ---- Chart ranges and a drawn chart.
for c in "0 37:range 0 40 intervals 4" "-5 50:range -60 60 intervals 4" "0 100:range 0 160 intervals 4" \
         "0 99.9:range 0 100 intervals 4" "-37 0:range -40 0 intervals 4"; do
  got=$("$FVNTOOL_BIN" chart scale ${c%%:*})
  [ "$got" = "${c#*:}" ] || fail "chart scale ${c%%:*} printed '$got', not '${c#*:}'"
done
plot=$("$FVNTOOL_BIN" chart draw "$work/chart.pcx" --size 400x200 --series 0:0,10,37,20,5 --series 1:2,5,3,1 \
  --years 1830,5,5)
read -r _ left top width height <<<"$plot"
grid_pixels() {  # grid_pixels ROW: how many pixels of the plot's row have the grid colour
  convert "$work/chart.pcx" -crop "${width}x1+$left+$1" +repage -format %c histogram:info: |
    awk '/\(192,184,160\)/ { sum += $1 } END { print sum + 0 }'
}
for j in 0 1 2 3; do
  row=$((top + height - j * height / 4 - 1))
  [ "$(grid_pixels $row)" -gt $((width - 20)) ] || fail "tick row $row has $(grid_pixels $row) grid pixels"
  [ "$(grid_pixels $((row - 1)))" -eq 0 ] || fail "the row above tick row $row has grid pixels"
done
echo "the chart's grid lies on its tick rows"

# ---- High-score files.
home1="$work/home1" home2="$work/home2"
mkdir -p "$home1" "$home2"
HOME="$home1" "$FVNTOOL_BIN" hiscore list >"$work/list.txt"
file1="$home1/.tarn/fvn/hiscore.dat"
[ "$(stat -c '%s %a' "$file1")" = "1704 600" ] || fail "the default file is $(stat -c '%s %a' "$file1")"
grep -q '^scenarios 3$' "$work/list.txt" && grep -q '^campaigns 2$' "$work/list.txt" || fail "not the default rows"
[ "$(HOME="$home1" "$FVNTOOL_BIN" hiscore insert 0 Shipped Map 99 0 0 0 1)" = "place 1" ] || fail "no first place"
cp "$file1" "$work/sample/hiscore.dat"
chmod 0644 "$work/sample/hiscore.dat"
HOME="$home2" "$FVNTOOL_BIN" hiscore list | grep -q '^1 "Shipped" "Map"' || fail "the install copy is not read"
[ "$(HOME="$home2" "$FVNTOOL_BIN" hiscore insert 1 Local Tour 0 1 0 0 0)" = "place 3" ] || fail "no third place"
cmp -s "$file1" "$work/sample/hiscore.dat" || fail "the install folder's copy changed"
file2="$home2/.tarn/fvn/hiscore.dat"
[ "$(stat -c '%a' "$file2")" = 600 ] || fail "the new file has mode $(stat -c '%a' "$file2")"
HOME="$home2" "$FVNTOOL_BIN" hiscore list "$file2" | grep -q '^3 "Local" "Tour"' || fail "the new row is not in it"
head -c 300 "$file2" >"$work/cut.dat"
"$FVNTOOL_BIN" hiscore list "$work/cut.dat" >"$work/cut.txt" 2>"$work/cut.err"
# Its counts stand; what it no longer holds reads as empty rows.
grep -q '^scenarios 4$' "$work/cut.txt" && grep -q '^2 "Agatha Dunmore"' "$work/cut.txt" &&
  grep -q '^1 "" "" b=0 f=0 c=0 d=0 e=0 score=0$' "$work/cut.txt" || fail "the cut file: $(cat "$work/cut.txt")"
grep -q 'cut short' "$work/cut.err" || fail "no word on the cut file"
rm "$work/sample/hiscore.dat"
echo "high-score files are read and written where the game keeps them"

# ---- The program on a display.
mkdir -p "$work/home"
make_screen_fixture "$work/home"
(cd "$work/home/.tarn/fvn/games" && printf 'new 300 500\nsave big.gm2\n' | "$FVNTOOL_BIN" world run - >/dev/null) ||
  fail "the 300 x 500 game was not made"

cat >"$work/run.sh" <<'EOS'
n=0
start_screen_view "$work/home" --game fixture
wait_for_window $tool "$work/out.txt"
expect "screen 1"
echo "hiscore 0 0" >&3
where 5101
# The frame's four sides, each of one colour: 0x7ff0 of the display's format
# (5-6-5: 15, 63, 16; 5-5-5: 31, 31, 16), widened to 8 bits.
side_colour() {  # side_colour GEOMETRY: the side's one colour as "R G B", or "several"
  convert "$work/scores.png" -crop "$1" +repage -format %c histogram:info: |
    sed -E 's/^[^(]*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' |
    awk '{ n++; colour = $0 } END { print (n == 1 ? colour : "several") }'
}
is_frame_colour() {  # within 8 of 0x7ff0 widened from 5-6-5 or 5-5-5
  awk -v c="$1" 'BEGIN { split(c, v, " "); ok = 0
    split("123 255 132 255 255 132", e, " ")
    for (k = 0; k < 2; k++) { d = 0; for (i = 1; i <= 3; i++) { x = v[i] - e[3 * k + i]; if (x < 0) x = -x; if (x > d) d = x }
      if (d <= 8) ok = 1 }
    exit !ok }'
}
framed=""
for _ in $(seq 100); do
  grab "$work/scores.png"
  top=$(side_colour 1004x1+10+477) bottom=$(side_colour 1004x1+10+502)
  leftside=$(side_colour 1x26+10+477) rightside=$(side_colour 1x26+1013+477)
  if [ "$top" != several ] && [ "$top" = "$bottom" ] && [ "$top" = "$leftside" ] && [ "$top" = "$rightside" ] &&
     is_frame_colour "$top"; then framed=1; break; fi
  sleep 0.1
done
[ -n "$framed" ] || fail "no frame of 0x7ff0 around the first scenario row: $top / $bottom / $leftside / $rightside"
# The second row's place holds no such frame.
second=$(side_colour 1x26+10+507)
{ [ "$second" = several ] || ! is_frame_colour "$second"; } || fail "the second scenario row is framed too"
xdotool key space
expect "hiscore closed"
echo "the high scores frame the asked row and a key closes them"
quit_screen_view

: >"$work/out.txt"
n=0
start_screen_view "$work/home" --game big
wait_for_window $tool "$work/out.txt"
expect "screen 1"
echo "mapsize" >&3
where 35001
# The right arrow stands at the bar's right end.
click $((x + w - 3)) $((y + h / 2))
where 35003
sleep 0.3
xdotool key Return
expect "mapsize 102 301 500"
echo "the map size dialog starts from the map's size and its width arrow steps it"
quit_screen_view
echo "charts, high scores and map size: ok"
EOS
on_x "$work/run.sh"
