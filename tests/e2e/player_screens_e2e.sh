#!/usr/bin/env bash
# The player screens on the real program and display, on the sample data
# set, on an X server of its own: screen_view on the screens' fixture game,
# in the in-game screen, saved on leaving as "out".
# - the players' tab (260) and a double click on the local player's row of
#   the in-game player list (325) open the player detail screen ("screen 5");
# - the book's paper shows the same colour at 16 bits and at 256 colours;
# - the page-forward button of the right page (2801) turns the book: the
#   screen changes inside the two pages 1001 and 1002 and nowhere else;
# - back on the first spread (2800), the profile button (1081), a name typed
#   into the name field (5008), one click on the next portrait (5012) and the
#   first button (102) edit the local player's profile;
# - the player list button (1079) shows the list ("screen 9"), and a double
#   click on the local player's card (1501) opens his book again ("screen 5");
# - the saved game's books show the new name and the next portrait (one on
#   from the fixture's; the box opens a portrait outside 1..40 as portrait 1).
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN
books() {
  (cd "$games" && printf 'load %s\nbooks\n' "$1" | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - 2>&1)
}

# The local player 4's place among the active players (the lists' row) and his portrait.
before=$(books fixture.gm2)
row=$(grep '^player ' <<<"$before" | awk '$2 == 4 { print NR - 1 }')
[ -n "$row" ] || { echo "$before"; fail "the fixture has no player 4"; }
[ "$row" -lt 4 ] || fail "player 4 is row $row, below the four rows the lists show"
portrait=$(grep -A1 '^player 4 ' <<<"$before" | sed -n 's/^  portrait=//p')
[ -n "$portrait" ] || { echo "$before"; fail "the books print no portrait"; }
export row

cat >"$work/run.sh" <<'EOS'
# double_click_row ID ROW TOP PITCH: a double click on row ROW of list ID,
# whose rows start TOP pixels below it, PITCH apart.
double_click_row() {
  where "$1"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + $3 + $2 * $4 + $4 / 2)) click --repeat 2 --delay 80 1
}

n=0
start_screen_view "$work/home" --game fixture --mode 1 --save out
wait_for_window $tool "$work/out.txt"
expect "screen 1"

# The players' tab, then a double click on the local player in the small list
# (rows from 2 pixels down, 48 high and 2 apart).
click_control 260
double_click_row 325 "$row" 2 50
expect "screen 5"
echo "the in-game player list opens the local player's book"

where 1001
left="$x,$y $((x + w - 1)),$((y + h - 1))"
# The book's paper is one colour at 16 bits and at 256 colours (F3): the
# means of a stretch of the left page with nothing on it, under the name.
paper_crop="$((w - 60))x50+$((x + 30))+$((y + 350))"
paper() {
  settled "$work/paper$1.png"
  picture_stats "$work/paper$1.png" -crop "$paper_crop" +repage 0,0 | cut -d' ' -f1-3
}
switch_depth() {
  xdotool key F3
  for _ in $(seq 100); do [ "$(ask depth "^depth ")" = "depth $1" ] && return 0; sleep 0.1; done
  fail "F3 did not reach depth $1"
}
sixteen=$(paper 16)
switch_depth 8
eight=$(paper 8)
switch_depth 16
n=$(wc -l <"$work/out.txt")  # past the answers about the depth
awk -v a="$sixteen" -v b="$eight" 'BEGIN { split(a, p); split(b, q); for (i = 1; i <= 3; ++i) if (p[i] - q[i] > 0.03 || q[i] - p[i] > 0.03) exit 1 }' ||
  fail "the book's paper is $sixteen at 16 bits but $eight at 256 colours"
echo "the book's paper is one colour at 16 bits and at 256 colours"
where 1002
right="$x,$y $((x + w - 1)),$((y + h - 1))"
click_changes_only 2801 "$left" "$right"
echo "the page-forward button turns the book, changing only the pages"

# Back to the first spread, and the profile edited.
click_control 2800
click_control 1081
click_control 5008
xdotool key ctrl+u
xdotool type --delay 50 "Ada Lovelace"
xdotool key Return
click_control 5012
click_control 102
gone 102
echo "the profile box took a name and the next portrait"

click_control 1079
expect "screen 9"
# The cards: rows 146 high, 4 apart, from the list's top.
double_click_row 1501 "$row" 0 150
expect "screen 5"
echo "a double click on the local player's card opens his book"

quit_screen_view
EOS
on_x "$work/run.sh"

after=$(books out.gm2)
grep -q '^player 4 Ada Lovelace cash=' <<<"$after" || { echo "$after"; fail "player 4 was not renamed"; }
# One step on from the portrait the box opened with (portrait 1 for one outside 1..40).
opened=$portrait
{ [ "$opened" -ge 1 ] && [ "$opened" -le 40 ]; } || opened=1
want=$((opened % 40 + 1))
grep -A1 '^player 4 ' <<<"$after" | grep -qx "  portrait=$want" ||
  { echo "$after"; fail "player 4's portrait is not $want (it was $portrait)"; }
echo "player screens: ok"
