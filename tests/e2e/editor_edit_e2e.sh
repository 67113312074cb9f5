#!/usr/bin/env bash
# The map editor on the real program and display, on a copy of the sample
# data set with a fresh HOME, driven by xdotool as a person drives it:
# - single play (3135, 3158, 3130) shows the play screen; the file options
#   (215), "quit to the start screen" (503) and Enter bring back the setup
#   screen;
# - the map editor (3137), a new map (3143) and the size dialog's first
#   button (Enter) show the editor: its frame pictures 333-336 and both
#   button columns differ from the play screen's, each tool button stands
#   where the editor puts it, drawn as the layout draws it, and the compass
#   shows north at the top (the view unturned);
# - Ctrl+"s" saves the new map as it was made ("fresh"); the land tool
#   (201) and a drag 40 pixels upward from a cell of the map view change the
#   view round the pointer; 210 brings the view back as it was before the
#   drag, and 210 again redoes it; Ctrl+"s" saves "raised";
# - the fresh map is the plain "Random map" makes: flat, every cell bare
#   ground of class 6 in tiles drawn at random;
# - "fvntool world info" reads it (version 9032, the new map's size), and
#   "fvntool world run" finds the land raised round the dragged cell, highest
#   there, and every vertex further off as the new map had it;
# - back on the setup screen, edit a scenario (3144) opens "raised" with the
#   land raised; closing the window ends the game with status 0.
# The game's clock is paused (Pause) in the editor, so that nothing on the
# map changes with time between the captures; the captures wait until the
# pause's message has left the view.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN

cat >"$work/run.sh" <<'EOS'
. "$FVN_SOURCE_DIR/tests/e2e/editor_lib.sh"
game_previews

start_game
press setup.win 3135
press_shown 3158
press_shown 3130
waiting "the play screen" showing mainwin.win
grab "$work/play.png"
quit_to_setup play
echo "single play shows the play screen; 215, 503 and Enter return to the setup screen"

press setup.win 3137
press_shown 3143
waiting "the map size dialog" box_over_setup
xdotool key Return
waiting "the editor's screen" showing mainwin.win
pause_clock
rest_pointer
grab "$work/editor.png"
# The frame pictures and the columns differ from play's.
for id in 333 334 335 336; do
  read -r x y w h < <(layout_rect mainwin.win $id)
  alike "$work/play.png" "$work/editor.png" -crop "${w}x$h+$x+$y" +repage && fail "the frame picture $id looks as in play"
done
for x in 16 964; do
  alike "$work/play.png" "$work/editor.png" -crop "44x412+$x+40" +repage && fail "the button column at x $x looks as in play"
done
# The tool buttons the editor moves, and those it keeps in place, stand
# where the editor puts them, drawn as the layout's view draws them (202 to
# 205 and 209 lie under play's buttons in that view: the column check above
# covers them).
for id in 201 206 207 208 210 211 212 213 214 215; do
  read -r x y w h < <(layout_rect mainwin.win $id)
  read -r ex ey < <(editor_spot $id)
  equal_pictures "$work/mainwin.win.png" -crop "${w}x$h+$x+$y" +repage -- "$work/editor.png" -crop "${w}x$h+$ex+$ey" +repage ||
    fail "button $id is not at $ex,$ey in the editor"
done
echo "the editor's frame and tool columns show, unlike play's"
# A new map opens unturned, north at the top: the compass (280 to 284)
# shows the pictures the layout gives it, those of the unturned view.
for id in 280 281 282 283 284; do
  read -r x y w h < <(layout_rect mainwin.win $id)
  equal_pictures "$work/mainwin.win.png" -crop "${w}x$h+$x+$y" +repage -- "$work/editor.png" -crop "${w}x$h+$x+$y" +repage ||
    fail "the compass's piece $id does not show the unturned view's picture"
done
echo "the new map opens with the compass's north at the top"

save_scenario fresh
info=$("$FVNTOOL_BIN" world info "$maps/fresh.mp2") || fail "the new map is refused: $info"
size=$(sed -n 's/^size //p' <<<"$info")
read -r zoom rotation origin < <(awk '$1 == "view" { print $3, $5, $7 }' <<<"$info")
IFS=x read -r mw mh <<<"$size"
[ "$mw" -ge 50 ] && [ "$mw" -le 500 ] && [ "$mh" -ge 50 ] && [ "$mh" -le 500 ] || fail "the new map's size: $size"
[ "$rotation" = 0 ] || fail "the new map's view is saved turned: $(grep '^view ' <<<"$info")"
# The map cell whose ground lies nearest a point of the view clear of the
# controls, with room above it for the drag.
read -r vx vy vw vh < <(layout_rect mainwin.win 253)
cells=()
for ((cx = 0; cx < mw; cx += 2)); do for ((cy = 0; cy < mh; cy += 2)); do cells+=(--cell "$cx,$cy"); done; done
FVN_DATA="$work/sample" "$FVNTOOL_BIN" render --world "$maps/fresh.mp2" "$work/render.pcx" --zoom "$zoom" \
  --rotation "$rotation" --origin "$origin" --size "${vw}x$vh" "${cells[@]}" >"$work/cells.txt" ||
  fail "no render of the new map: $(tail -3 "$work/cells.txt")"
read -r cx cy px py < <(awk '$1 == "cell" { split($2, c, ","); split($4, p, ",")
    if (p[1] < 160 || p[1] > 860 || p[2] < 160 || p[2] > 440) next
    d = (p[1] - 460) ^ 2 + (p[2] - 300) ^ 2
    if (best == "" || d < best) { best = d; out = c[1] " " c[2] " " p[1] " " p[2] } }
  END { print out }' "$work/cells.txt")
[ -n "${py:-}" ] || fail "no cell of the map lies in the open view: $(head -5 "$work/cells.txt")"
px=$((vx + px)) py=$((vy + py))

# raised_near X Y WHICH: the view (now: grabbed anew; after: after.png)
# differs from before.png by more than 100 pixels, nearly all of them (the
# ground cover may differ in specks) within 250 pixels of the screen point
# X, Y; the counts in `all` and `near`.
raised_near() {
  if [ "$3" = now ]; then grab "$work/v1.png" && view_cut "$work/v1.png" "$work/raised.png"; else cp "$work/$3.png" "$work/raised.png"; fi
  all=$(pixels_differing 0 "$work/before.png" "$work/raised.png")
  local nx=$(($1 - vx - 250)) ny=$(($2 - vy - 250)) near_box
  near_box="$((500 + (nx < 0 ? nx : 0)))x$((500 + (ny < 0 ? ny : 0)))+$((nx < 0 ? 0 : nx))+$((ny < 0 ? 0 : ny))"
  near=$(pixels_differing 0 "$work/before.png" -crop "$near_box" +repage -- "$work/raised.png" -crop "$near_box" +repage)
  [ "$all" -gt 100 ] && [ $((near * 10)) -ge $((all * 9)) ]
}
press_editor 201
view_grab "$work/before.png"
point "$px" "$py"
sleep 0.3
xdotool mousedown 1
for i in $(seq 1 10); do point "$px" $((py - 4 * i)); sleep 0.1; done
sleep 0.3
xdotool mouseup 1
rest_pointer
# The game may draw the raised land a while after other changes of the
# view (the tool's cursor): wait for the change round the dragged point,
# then for the view to settle, and check the settled view again.
waiting "the land raised round the dragged point" raised_near "$px" "$py" now
view_grab "$work/after.png"
raised_near "$px" "$py" after ||
  fail "the drag changed $all pixels of the view, $near of them near the dragged point $px,$py"
echo "the land tool and a drag upward on cell $cx,$cy change the view round the pointer"

# Undo and redo draw the map again: the views are compared up to a tenth
# of the drag's change (the ground cover's specks).
edited=$(differing "$work/before.png" "$work/after.png")
press_editor 210
waiting "the view before the drag after 210" view_near "$work/before.png" $((edited / 10))
press_editor 210
waiting "the raised view after 210 again" view_near "$work/after.png" $((edited / 10))
echo "210 undoes the drag and 210 again redoes it"

save_scenario raised
"$FVNTOOL_BIN" world info "$maps/raised.mp2" >"$work/info.txt" || fail "the saved map is refused: $(cat "$work/info.txt")"
grep -qx 'version 9032' "$work/info.txt" && grep -qx "size $size" "$work/info.txt" ||
  fail "world info of the saved map: $(head -3 "$work/info.txt")"
runner fresh.mp2 "dump $work/fresh.txt" >/dev/null || fail "the new map does not load"
runner raised.mp2 "dump $work/raised.txt" >/dev/null || fail "the saved map does not load"
# "Random map" made the land a new map is: flat, every cell of one ground
# class (the wet meadow's, 6) with nothing on it, its tiles drawn at random
# among the class's variants.
read -r odd tiles < <(awk '{ split($3, t, "="); seen[t[2]] = 1
    if ($5 != "class=6" || $6 != "deco=-" || $7 != "heights=0,0,0,0") odd++ }
  END { n = 0; for (k in seen) n++; print odd + 0, n }' "$work/fresh.txt")
[ "$odd" = 0 ] || fail "$odd cells of the new map are not flat, bare class 6: $(grep -v 'class=6 deco=- heights=0,0,0,0' "$work/fresh.txt" | head -3)"
[ "$tiles" -ge 4 ] || fail "the new map's cells take $tiles tiles, not the class's variants at random"
echo "the random map is a flat plain of class 6 in $tiles tiles drawn at random"
# Each vertex and its height, from the corners of every cell.
vertices() {
  awk '{ split($NF, h, "[=,]"); x = $1; y = $2
         print x, y, h[2]; print x + 1, y, h[3]; print x + 1, y + 1, h[4]; print x, y + 1, h[5] }' "$1" | sort -u
}
vertices "$work/fresh.txt" >"$work/fresh.v"
vertices "$work/raised.txt" >"$work/raised.v"
[ "$(wc -l <"$work/fresh.v")" = $(((mw + 1) * (mh + 1))) ] || fail "the dump does not hold every vertex once"
join_v=$(paste -d' ' "$work/fresh.v" "$work/raised.v")
awk -v cx="$cx" -v cy="$cy" '
  function far(x, y) { dx = x - cx - 0.5; dy = y - cy - 0.5; return dx * dx + dy * dy > 100 }
  $1 != $4 || $2 != $5 { print "vertex order"; bad = 1; exit }
  far($1, $2) && $3 != $6 { print "vertex " $1 "," $2 " far off changed"; bad = 1 }
  !far($1, $2) && $6 > top { top = $6; tx = $1; ty = $2 }
  ($1 == cx || $1 == cx + 1) && ($2 == cy || $2 == cy + 1) && $6 <= $3 { print "corner " $1 "," $2 " not raised"; bad = 1 }
  END { if (!bad && ((tx - cx - 0.5) ^ 2 + (ty - cy - 0.5) ^ 2 > 4.5)) { print "highest at " tx "," ty; bad = 1 } exit bad }' \
  <<<"$join_v" >"$work/check.txt" || fail "the saved heights round $cx,$cy: $(head -5 "$work/check.txt")"
echo "the saved map (version 9032, $size) holds the land raised round $cx,$cy and nothing else changed"

quit_to_setup
edit_scenario raised
pause_clock
rest_pointer
view_grab "$work/reopened.png"
# The reopened map's ground cover may differ in a few specks from the
# edited one's: the raised land is what tells them apart.
reopened=$(differing "$work/after.png" "$work/reopened.png")
flat=$(differing "$work/before.png" "$work/reopened.png")
[ "$reopened" -lt $((edited / 10)) ] && [ "$flat" -gt $((edited / 2)) ] ||
  fail "the reopened map does not show the raised land ($reopened pixels from the edited view, $flat from the flat one, $edited between them)"
echo "edit a scenario opens raised with the land raised"
end_game
echo "map editor: ok"
EOS
on_x "$work/run.sh"
