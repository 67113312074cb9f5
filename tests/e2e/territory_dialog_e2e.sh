#!/usr/bin/env bash
# The territory properties dialog on the real program and display, on the
# sample data set, reached as a player reaches it: screen_view on the
# editor's new 64 x 64 map, the territory tool (18), and a double click on
# the last row of its panel's list ("New territory...").
# - the dialog's panel is drawn inside its box (every shown control's
#   rectangle lies in it, and the name field's frame shows against the box);
# - a name and a price typed through the X server and the first button make
#   the new territory with both (the price in thousands), and the list shows
#   it as its own row.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN SCREEN_VIEW_BIN FVNTOOL_BIN

cat >"$work/run.sh" <<'EOS'
prefs_without_hints "$work/home"

n=0
start_screen_view "$work/home" --editor 64 64
wait_for_window $tool "$work/out.txt"
answer=$(ask "tool 18" "^tool ")
[ "$(cut -d' ' -f2 <<<"$answer")" = 18 ] || fail "the territory tool answered '$answer'"

# The territories there are; the list's last row makes a new one.
count=0
while [ "$(ask "territory $count" "^territory ")" != "territory none" ]; do count=$((count + 1)); done
[ "$count" -ge 1 ] && [ "$count" -lt 5 ] || fail "a new map has $count territories; the list shows five rows"
n=$(wc -l <"$work/out.txt")
where 4301
read -r rows_left rows_top row_width row_height row_gap < <(
  sed -nE 's/.*rowsLeft ([0-9]+) rowsTop ([0-9]+) rowWidth ([0-9]+) rowHeight ([0-9]+) rowGap ([0-9]+).*/\1 \2 \3 \4 \5/p' \
    "$FVN_SOURCE_DIR/data/layouts/bpterrit.txt" | head -1)
[ -n "$row_height" ] || fail "the territory list's rows are not in its layout"
xdotool mousemove $((wx + x + rows_left + row_width / 2)) $((wy + y + rows_top + count * (row_height + row_gap) + row_height / 2))
sleep 0.3
xdotool click --repeat 2 --delay 80 1

# The dialog is up: its controls lie in its box.
where 4401
read -r nx ny nw nh <<<"$x $y $w $h"
echo "box 4401" >&3
n=$((n + 1))
read -r _ _ bx by bw bh <<<"$(wait_line "$work/out.txt" $n $tool)"
[ -n "$bh" ] || fail "the dialog's box is not known"
shown=0
for id in $(seq 4401 4433) 102; do
  echo "where $id" >&3
  n=$((n + 1))
  got=$(wait_line "$work/out.txt" $n $tool)
  [ "$got" = "none $id" ] && continue
  read -r _ _ cx cy cw ch <<<"$got"
  [ "$cx" -ge "$bx" ] && [ "$cy" -ge "$by" ] && [ $((cx + cw)) -le $((bx + bw)) ] && [ $((cy + ch)) -le $((by + bh)) ] ||
    fail "control $id ($got) lies outside the box $bx $by $bw $bh"
  shown=$((shown + 1))
done
[ "$shown" -ge 5 ] || fail "only $shown of the dialog's controls show"

# On screen: the name field's frame differs from the box just above it.
pixel() { convert "$work/box.png" -format "%[pixel:p{$1,$2}]" info:; }
framed=""
for _ in $(seq 100); do
  grab "$work/box.png"
  px=$((nx + nw / 2)) py=$((ny + nh / 2))
  [ "$(pixel $((px - 150)) $py)" != "$(pixel $((px - 150)) $((py - 25)))" ] && framed=1 && break
  sleep 0.1
done
[ -n "$framed" ] || fail "the name field's frame does not show in the box"
echo "the dialog opened from the panel's last row is drawn inside its box $bw x $bh"

# Type a name: a click starts editing from the old name, Ctrl+U empties it;
# then the first price, and the first button keeps both.
type_into() {
  where "$1"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2))
  sleep 0.3
  xdotool click 1
  sleep 0.3
  xdotool key ctrl+u
  xdotool type --delay 50 "$2"
  xdotool key Return
  sleep 0.5
}
type_into 4401 Highland
type_into 4418 75000
# The price's refresh rebuilt the panel; the first button is asked again.
where 102
xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2))
sleep 0.3
xdotool click 1
made=""
for _ in $(seq 100); do
  made=$(ask "territory $count" "^territory ")
  [ "$made" != "territory none" ] && break
  sleep 0.1
done
[ "$(cut -d' ' -f3- <<<"$made")" = "75 Highland" ] || fail "the new territory is '$made', not Highland at 75"
echo "the typed name and price made a new territory"
quit_screen_view
EOS
on_x "$work/run.sh"
