#!/usr/bin/env bash
# Right-click help on the real program and display: screen_view on the
# screens' fixture game, mode 1, paused.
# - the view "world info" prints for the fixture, given to "fvntool render
#   --origin", draws what "--centre" of the view line's cell draws;
# - a right button held on a track cell (its point from "fvntool render
#   --cell" on that view) shows the help box with the track's text, the
#   owner's name drawn there as "fvntool font render" draws it; on release
#   the box is gone and the screen outside the map view is as before;
# - after "list 0", a right button held below the last row of the station
#   list changes nothing on the screen;
# - "building 1" (the lumber mill, for sale) shows the buy button; a click
#   on it buys the mill: the books of the game saved by quit carry what the
#   company paid in its industries account.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture FVNTOOL_BIN SCREEN_VIEW_BIN

# 1. The stored view, and the track cell's point in it.
read -r _ _ zoom _ rotation _ origin < <("$FVNTOOL_BIN" world info "$games/fixture.gm2" | grep '^view ')
render() { FVN_DATA="$work/sample" "$FVNTOOL_BIN" render --world "$games/fixture.gm2" "$@" --size 1024x508; }
point=$(render "$work/origin.pcx" --zoom "$zoom" --rotation "$rotation" --origin "$origin" --cell 39,32 |
  awk '$1 == "cell" && $2 == "39,32" && $3 == "at" { print $4 }')
render "$work/centre.pcx" --zoom "$zoom" --rotation "$rotation" --centre 39,32 >/dev/null
cmp -s "$work/origin.pcx" "$work/centre.pcx" || fail "render --origin $origin does not draw what --centre 39,32 draws"
[ -n "$point" ] || fail "render --cell printed no point for 39,32"
px=${point%,*} py=${point#*,}
echo "the stored view's origin $origin draws as --centre 39,32; the track cell 39,32 lies at $px,$py"

printf 'load fixture.gm2\nbooks\n' >"$games/books.script"
(cd "$games" && FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run books.script >"$work/books_before.txt")
account() {  # account FILE NAME: company 1's account of that name
  awk -v name="$2" '/^company 1 /{ getline; for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) print kv[2] } exit }' "$1"
}
cash_before=$(account "$work/books_before.txt" cash)
[ -n "$cash_before" ] || fail "the fixture's books name no cash: $(cat "$work/books_before.txt")"

# The owner's name as the help box's fonts draw it, cut to its ink.
for font in 1 2; do
  "$FVNTOOL_BIN" font render "$work/name$font.pgm" "$font" Tester_Lines 600 "$FVN_SOURCE_DIR/data/fonts"
  convert "$work/name$font.pgm" -threshold 50% -trim +repage "$work/name${font}_ink.png"
done

cat >"$work/run.sh" <<'EOS'

start_screen_view "$work/home" --game fixture --mode 1 --save bought
wait_for_window $tool "$work/out.txt"
xdotool key Pause
read -r _ _ vx vy vw vh < <(ask "where 253" "^at 253 ")

# 2. The held right button on the track cell: the help box with the owner.
# help_on_track: presses the right button there, finds the owner's name in
# the box, lets go and waits until the box has gone.
help_on_track() {
  local box found=""
  xdotool mousemove $((wx + vx + px)) $((wy + vy + py)) mousedown 3
  box=$(shown 101)
  [ "${box%% *}" = at ] || fail "no help box came with the right button held on the track"
  read -r _ _ bx by bw bh <<<"$box"
  for _ in $(seq 50); do
    grab_box "$bx" "$by" "$bw" "$bh" "$work/box.png"
    if shows_ink "$work/box.png" name; then found=1; break; fi
    sleep 0.1
  done
  [ -n "$found" ] || fail "the help box does not show the owner's name Tester_Lines"
  xdotool mouseup 3
  for _ in $(seq 100); do
    [ "$(ask "where 101" "^(at|none) 101( |$)")" = "none 101" ] && return 0
    sleep 0.1
  done
  fail "the help box stays after the release"
}
# The first box lets the paused screen's fields catch up; the second is compared.
help_on_track
settled_outside_view "$work/before.png"
help_on_track
gone=""
for _ in $(seq 50); do
  grab "$work/after.png"
  if outside_view "$work/before.png" "$work/after.png"; then gone=1; break; fi
  sleep 0.1
done
[ -n "$gone" ] || fail "after the release the screen outside the map view differs from before"
echo "a right button held on the track shows its help with the owner's name; the release takes it away"

# 3. Below the last station row: nothing at all.
ask "list 0" "^list " | grep -qx "list 0" || fail "the list panel does not show the stations"
read -r _ _ lx ly lw lh < <(ask "where 313" "^at 313 ")
xdotool mousemove $((wx + lx + lw / 2)) $((wy + ly + lh - 4))
settled_outside_view "$work/list_before.png"
xdotool mousedown 3
sleep 0.5
[ "$(ask "where 101" "^(at|none) 101( |$)")" = "none 101" ] || fail "a box shows below the last station row"
grab "$work/list_held.png"
outside_view "$work/list_before.png" "$work/list_held.png" || fail "the screen changed below the last station row"
xdotool mouseup 3
echo "a right button below the last station row changes nothing"

# 4. The lumber mill's pop-up: buy it.
echo "building 1" >&3
button=$(shown 129)
[ "${button%% *}" = at ] || fail "the lumber mill's pop-up shows no buy button"
read -r _ _ ax ay aw ah <<<"$button"
xdotool mousemove $((wx + ax + aw / 2)) $((wy + ay + ah / 2)) click 1
for _ in $(seq 100); do grep -qx "building 129" "$work/out.txt" && break; sleep 0.1; done
grep -qx "building 129" "$work/out.txt" || fail "the click on the buy button did not close the pop-up with the purchase"
quit_screen_view
grep -qx "saved bought" "$work/out.txt" || fail "the game was not saved"
echo "a click on the buy button buys the lumber mill"
EOS
export px py
on_x "$work/run.sh"

printf 'load bought.gm2\nbooks\n' >"$games/bought.script"
(cd "$games" && FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run bought.script >"$work/books_after.txt")
cash_after=$(account "$work/books_after.txt" cash)
industries=$(account "$work/books_after.txt" industries)
paid=$(awk -v a="$cash_before" -v b="$cash_after" 'BEGIN { printf "%.2f", a - b }')
awk -v i="$industries" -v p="$paid" 'BEGIN { exit !(i > 0 && i == p) }' ||
  fail "the industries account holds '$industries' after the purchase; the company paid $paid"
echo "the saved game's books carry the mill's price, $industries, in the industries account"
