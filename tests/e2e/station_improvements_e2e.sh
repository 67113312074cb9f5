#!/usr/bin/env bash
# The station improvements dialog on the real program and display, on the
# sample data set, on an X server of its own: screen_view on the screens'
# fixture game, whose station 4 is a small station of the local company
# (offered first: the medium station, bit 1; fourth, in 1841: the small
# restaurant, bit 5), and on "poor", the same game with the company's cash cut below the
# medium station's price.
# - "improvements 4" opens the dialog at (130, 98) of the game's window;
#   ticking the fourth row and clicking OK (3305) prints "chosen 0x20";
# - again, OK without ticks prints the first row's bit, "chosen 0x2";
# - on "poor", OK shows the refusal box over the dialog; after Enter and a
#   click on Cancel (3306) the program prints "none".
# The rows' and buttons' points come from the layout ("fvntool win show" of
# "buildbuy.win") moved by (130, 98).
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN
FVN_DATA="$work/sample" fixture_variant "$work/home" poor "CMD_ADD_COMPANY_CASH company=1 amount=-10000000"

cat >"$work/run.sh" <<'EOS'
# The layout's points on the screen: the dialog stands at (130, 98).
read -r lx ly _ _ < <(layout_rect buildbuy.win 3301)
row_field() { layout_text buildbuy.win | awk -v f="$1" '
  /^control / { list = ($3 == 3301) } list { for (i = 1; i < NF; i++) if ($i == f) { print $(i + 1); exit } }'; }
rows_left=$(row_field rowsLeft) rows_top=$(row_field rowsTop)
pitch=$(($(row_field rowHeight) + $(row_field rowGap)))
# tick_point ROW: the top left corner of the row's tick box (at the row's left end).
tick_point() { echo $((130 + lx + rows_left)) $((98 + ly + rows_top + $1 * pitch)); }
button_point() { local x y w h; read -r x y w h < <(layout_rect buildbuy.win "$1"); echo $((130 + x + w / 2)) $((98 + y + h / 2)); }
read -r okx oky < <(button_point 3305)
read -r cancelx cancely < <(button_point 3306)

n=0
# box_changes ID: clicks the centre of control ID and waits until its
# rectangle on the screen differs from before the click.
box_changes() {
  where "$1"
  local bx=$x by=$y bw=$w bh=$h
  grab "$work/box.png"
  convert "$work/box.png" -crop "${bw}x${bh}+$bx+$by" +repage "$work/box_before.png"
  click $((bx + bw / 2)) $((by + bh / 2))
  for _ in $(seq 100); do
    grab "$work/box.png"
    convert "$work/box.png" -crop "${bw}x${bh}+$bx+$by" +repage "$work/box_after.png"
    [ "$(compare -metric AE "$work/box_before.png" "$work/box_after.png" null: 2>&1 || true)" != 0 ] && return 0
    sleep 0.1
  done
  fail "control $1 did not change when clicked"
}

start_screen_view "$work/home" --game fixture
wait_for_window $tool "$work/out.txt"
expect "screen 1"

echo "improvements 4" >&3
where 3301
[ "$x $y" = "$((130 + lx)) $((98 + ly))" ] || fail "the list is at $x, $y: the dialog is not at (130, 98)"
# The fourth row's tick box is the small restaurant's (3340 + 5), at the row's left end.
where 3345
[ "$x $y" = "$(tick_point 3)" ] || fail "the fourth row's tick box is at $x, $y, not $(tick_point 3)"
box_changes 3345
click "$okx" "$oky"
expect "chosen 0x20"
echo "ticking the fourth row and OK choose the small restaurant alone"

echo "improvements 4" >&3
where 3305
click "$okx" "$oky"
expect "chosen 0x2"
echo "OK without ticks chooses the first row, the medium station"
quit_screen_view

: >"$work/out.txt"
n=0
start_screen_view "$work/home" --game poor
wait_for_window $tool "$work/out.txt"
expect "screen 1"
echo "improvements 4" >&3
where 3305
grab "$work/before.png"
click "$okx" "$oky"
# The refusal box comes over the dialog: its text field (101) shows on top.
where 101
grab "$work/refused.png"
[ "$(compare -metric AE "$work/before.png" "$work/refused.png" null: 2>&1 || true)" != 0 ] ||
  fail "the refusal box did not show"
xdotool key Return
click "$cancelx" "$cancely"
expect "none"
echo "too little cash shows the refusal over the dialog, which Cancel then ends with none"
quit_screen_view
echo "station improvements dialog: ok"
EOS
on_x "$work/run.sh"
