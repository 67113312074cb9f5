#!/usr/bin/env bash
# The map tools' side panels on the real program and display, on the sample
# data set, on an X server of its own: screen_view on the editor's new
# 64 x 64 map.
# - "tool K" for every kind shows its panel at (282, 522): the panel's cross
#   (2015) stands where its layout puts it, and the screen changes only
#   inside the panel's rectangle (and on the tool buttons, in the info
#   panel, where the kind's movie plays, and for the territory tool on the
#   map, which it shades by territory) and in the list panel under it, whose
#   rows give way to the panel whole: no row shows beside it, cut at its
#   edge, and the list panel round it is that of a list without rows;
#   "tool 0" takes the panel away and the screen, its list's row with it, is
#   as before;
# - the panel of each kind is the layout the kind's table names (a control
#   only that layout holds);
# - the runner's "editor on|off" sets the editor and tools flags;
# - the buttons stand where the editor puts them (also on a scenario opened
#   in the editor) and where play puts them on a game, with another frame;
# - on the screens' fixture game, "tool 17 0" builds the cargo overlay's
#   cells, six to a line.
. "$(dirname "$0")/e2e_lib.sh"
opening FVN_BIN FVNTOOL_BIN SCREEN_VIEW_BIN
mkdir -p "$work/home" "$work/gamehome"
FVN_DATA="$work/sample" make_screen_fixture "$work/gamehome"

# The runner's editor line: the flag and the tools it enables, without a window.
printf 'new 20 20\neditor on\neditor off\n' >"$work/editor.txt"
(cd "$work" && FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run editor.txt) >"$work/editor.out"
grep -qx "editor on tools=1" "$work/editor.out" || fail "editor on: $(cat "$work/editor.out")"
grep -qx "editor off tools=0" "$work/editor.out" || fail "editor off: $(cat "$work/editor.out")"
echo "the runner's editor line sets the flags"

cat >"$work/run.sh" <<'EOS'
prefs_without_hints "$work/home"
prefs_without_hints "$work/gamehome"
# outside_panel A B: whether two grabs agree outside the panel's rectangle,
# the info panel's, where the kind's movie plays, the list size button's,
# which gives way while a panel shows, the date's, which the clock turns, and
# the tool button columns', where the current tool is lit;
# with a third argument also the main view's, where the territory tool
# shades the territories.
read -r sx sy sw sh < <(layout_rect mainwin.win 222)
read -r dx dy dw dh < <(layout_rect mainwin.win 266)
outside_panel() {
  local draw=(${3:+-draw "rectangle 0,0 1023,507"} -draw "rectangle 282,522 765,687" -draw "rectangle 766,497 1003,711"
              -draw "rectangle 212,508 760,740"
              -draw "rectangle $sx,$sy $((sx + sw - 1)),$((sy + sh - 1))"
              -draw "rectangle $dx,$dy $((dx + dw - 1)),$((dy + dh - 1))"
              -draw "rectangle 8,8 67,463" -draw "rectangle 956,8 1015,463")
  alike "$1" "$2" -fill black "${draw[@]}"
}
differs() { ! alike "$1" "$2"; }
# list_beside_panel A B: whether two grabs agree on the list panel (212..760,
# 508..740) outside the panel's rectangle and the size button's.
list_beside_panel() {
  alike "$1" "$2" -fill black -draw "rectangle 0,0 1023,507" -draw "rectangle 0,508 211,767" \
    -draw "rectangle 761,508 1023,767" -draw "rectangle 212,741 760,767" -draw "rectangle 282,522 765,687" \
    -draw "rectangle $sx,$sy $((sx + sw - 1)),$((sy + sh - 1))"
}

# places ROWS...: each "ID X Y" (or "ID none") is where the control stands.
places() {
  local row id want
  for row in "$@"; do
    read -r id want <<<"$row"
    if [ "$want" = none ]; then
      echo "where $id" >&3
      n=$((n + 1))
      [ "$(wait_line "$work/out.txt" $n $tool)" = "none $id" ] || fail "$id shows where it should not"
    else
      where "$id"
      [ "$x $y" = "$want" ] || fail "$id stands at $x $y, not $want"
    fi
  done
}
editor_places=("201 16 40" "202 16 85" "203 16 130" "204 16 175" "205 16 220" "206 16 272" "207 16 317"
               "208 16 362" "209 16 407" "210 964 131" "211 964 176" "212 964 221" "213 964 273" "214 964 318"
               "215 964 363" "221 none")
# frame_colour PNG: the colour of the left column's frame beside the buttons.
frame_colour() { convert "$1" -crop 1x1+11+250 +repage -format '%[pixel:p{0,0}]' info:-; }

n=0
start_screen_view "$work/home" --editor 64 64
wait_for_window $tool "$work/out.txt"
expect "screen 1"
places "${editor_places[@]}"
# The list as the editor opens it (the companies, whose last row founds one),
# and the stations' list, which on a new map has no rows.
settled "$work/none.png"
shown_list=$(ask "list -1" "^list ")  # no such list: the one shown stays
ask "list 0" "^list 0$" >/dev/null
settled "$work/no_rows.png"
ask "list ${shown_list#list }" "^list " >/dev/null
settled "$work/none.png"
differs "$work/none.png" "$work/no_rows.png" || fail "the list the editor opens shows no row"
editor_frame=$(frame_colour "$work/none.png")
echo "the editor's buttons stand where the editor puts them"

# kind, panel, its layout, a control only that layout holds
while read -r kind panel layout marker map; do
  answer=$(ask "tool $kind" "^tool ")
  n=$(wc -l <"$work/out.txt")
  set -- $answer
  [ "$2" = "$kind" ] && [ "${7}" = "$panel" ] || fail "tool $kind answered '$answer', not kind $kind on panel $panel"
  where 2015
  read -r cx cy _ _ < <(layout_rect "$layout" 2015)
  [ "$x $y" = "$((282 + cx)) $((522 + cy))" ] || fail "kind $kind: the cross is at $x, $y, not where $layout puts it"
  where "$marker"
  settled "$work/kind$kind.png"
  differs "$work/none.png" "$work/kind$kind.png" || fail "kind $kind: the panel does not show"
  outside_panel "$work/none.png" "$work/kind$kind.png" ${map:+map} || fail "kind $kind: the screen changed outside the panel"
  list_beside_panel "$work/no_rows.png" "$work/kind$kind.png" || fail "kind $kind: the list's rows show beside the panel"
  echo "kind $kind shows $layout at (282, 522)"
done <<'KINDS'
1 5 bpraisea.win 2304
2 5 bpraisea.win 2305
3 5 bpraisea.win 2306
4 7 bpaddtr2.win 2228
5 3 bpaddtre.win 2116
6 3 bpaddtre.win 2117
7 2 bpaddbui.win 2601
8 8 bpbulldz.win 2012
9 6 bppaintt.win 2456
10 9 bpfillte.win 2503
11 9 bpfillte.win 2502
12 6 bppaintt.win 2457
13 2 bpaddbui.win 2601
14 1 bpaddstn.win 1816
15 2 bpaddbui.win 2601
16 2 bpaddbui.win 2601
17 11 bpovervw.win 2008
18 4 bpterrit.win 4301 map
19 2 bpaddbui.win 2601
KINDS

answer=$(ask "tool 0" "^tool ")
n=$(wc -l <"$work/out.txt")
[ "$answer" = "tool 0 0 0 0 0 0" ] || fail "tool 0 answered '$answer'"
echo "where 2015" >&3
n=$((n + 1))
[ "$(wait_line "$work/out.txt" $n $tool)" = "none 2015" ] || fail "a panel is still shown after tool 0"
settled "$work/back.png"
outside_panel "$work/none.png" "$work/back.png" || fail "the screen is not as before once the panel is gone"
list_beside_panel "$work/none.png" "$work/back.png" || fail "the list's rows do not come back once the panel is gone"
echo "tool 0 takes the panel away"
quit_screen_view

# A scenario opened in the editor keeps the editor's buttons.
n=0
start_screen_view "$work/home" --editor-scenario "Green Valley"
wait_for_window $tool "$work/out.txt"
expect "screen 1"
places "${editor_places[@]}"
quit_screen_view
echo "a scenario loaded in the editor keeps the editor's buttons"

# Play: the play column, another frame; the overview's cargo overlay, six cells to a line.
n=0
start_screen_view "$work/gamehome" --game fixture
wait_for_window $tool "$work/out.txt"
expect "screen 1"
places "206 16 85" "208 16 130" "207 16 175" "221 16 220" "212 16 272" "213 16 317" "214 16 362" "215 16 407" \
  "201 none" "205 none" "209 none" "210 none" "211 none"
grab "$work/play.png"  # trains run: the frame is still, the screen is not
[ "$(frame_colour "$work/play.png")" != "$editor_frame" ] || fail "play shows the editor's frame"
echo "play's buttons and frame stand where play puts them"
answer=$(ask "tool 17 0" "^tool ")
n=$(wc -l <"$work/out.txt")
[ "${answer#tool 17 0 }" != "$answer" ] || fail "tool 17 0 answered '$answer'"
where 3701
[ "$x $y" = "$((282 + 5)) $((522 + 3))" ] || fail "the first cell is at $x, $y"
where 3706
[ "$x $y" = "$((282 + 5 + 5 * 64)) $((522 + 3))" ] || fail "the sixth cell is at $x, $y"
line_height=$h
where 3707
[ "$x $y" = "$((282 + 5)) $((522 + 3 + line_height))" ] || fail "the seventh cell does not start the second line: $x, $y"
echo "the cargo overlay's cells stand six to a line"
quit_screen_view
echo "tool panels: ok"
EOS
on_x "$work/run.sh"
