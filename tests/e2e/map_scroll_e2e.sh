#!/usr/bin/env bash
# Scrolling the main map view on the real program and display: a new single
# game on the sample data set, with an empty HOME (preferences without
# hints, tips or the year-end book), driven by xdotool as a person drives
# it. At each zoom (5, then the zoom buttons 219 and 218 to 6, 7, 4, 3 and
# 2) the view is scrolled
# - paused, by the Left key;
# - paused, by the pointer resting on the screen's right edge;
# - running at speed 2 (a press low on the speed slider 352), by the Up key
#   and the pointer on the screen's bottom edge, then paused;
# and each time the map view's pixels (outside the layout's controls that
# stand over it) must equal a forced full repaint of the same view: zoomed
# in and out again (at zoom 7, "g" twice: the grid lines on and off), each
# step repainting the view whole. Each zoom starts with the view on the map's middle (a click on
# the overview map 269's middle). A scroll is known by the view changing
# (paused, nothing else changes it); the pause message is waited out before
# the view is taken.
# MAP_SCROLL_KEEP=DIR keeps the pictures of a failed comparison.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN PNG_ALIKE_BIN

cat >"$work/run.sh" <<'EOS'
. "$FVN_SOURCE_DIR/tests/e2e/editor_lib.sh"
editor_prefs
# No year-end book over the screen (word 552, after the file's 4-byte tag: 2, never).
printf '\2\0\0\0' | dd of="$work/home/.tarn/fvn/fvn_zqc.cfg" bs=1 seek=556 conv=notrunc status=none
layout_view setup.win
layout_view mainwin.win
box_top

read -r vx vy vw vh < <(layout_rect mainwin.win 253)
# The controls of the in-game layout that stand over the view (all but the
# view and the frame picture under it), blacked out of every comparison:
# buttons, the speed slider, the status line, the tool glows.
layout_table mainwin.win
over=(-fill black)
while read -r id x y w h group; do
  [ "$id" != window ] && [ "$id" != 253 ] && [ "$id" != 268 ] && { [ "$id" != 0 ] || [ "$group" != 0 ]; } || continue
  [ "$y" -lt $((vy + vh)) ] && [ "$x" -lt $((vx + vw)) ] || continue
  over+=(-draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))")
done <"$table"
view=(-crop "${vw}x$vh+$vx+$vy" +repage "${over[@]}")

# differs_from PICTURE: the view (outside the controls over it) differs from PICTURE's.
differs_from() {
  grab "$work/now.png"
  ! equal_pictures "$work/now.png" "${view[@]}" -- "$1" "${view[@]}"
}
# pause: Pause, the knob at 0 and the pause message gone again (the update
# that draws the knob at 0 draws the message, which leaves two seconds later).
# A notice that the running game put up (a town's reward comes by itself in
# the first months), before or after, is closed.
pause() {
  close_notice
  xdotool key Pause
  waiting "the paused clock" knob_at 0
  waiting "the pause message to go" centre_message_gone
  close_notice
}
# close_notice: a message box on the screen is closed with Enter and waited out.
close_notice() {
  box_up || return 0
  xdotool key Return
  waiting "the notice closed with Enter" no_box
}
no_box() { ! box_up; }
# slow_speed: a press on the speed slider (352) for speed 2 (speed 10 - t
# for t = (y - top - 5) / 2.6), above the paused knob: the world moves
# while the test's runs stay far from the year's end. The knob at 2.
slow_speed() {
  local x y w h
  read -r x y w h < <(layout_rect mainwin.win 352)
  point $((x + w / 2)) $((y + 26))
  xdotool click 1
  rest_pointer
  waiting "the game at speed 2" knob_at 2
}
# band FILE: the grab of a band of 16 rows across the view's middle, which
# any scroll changes: cheap enough to see the first step of an edge scroll,
# whose steps come every tenth of a second.
band() { grab_box "$vx" $((vy + vh / 2 - 8)) "$vw" 16 "$1"; }
band_changed() { band "$work/band_now.png"; ! cmp -s "$work/band_before.png" "$work/band_now.png"; }
# key_scroll KEY: the key, until the view changes (paused, only a scroll changes it).
key_scroll() {
  band "$work/band_before.png"
  xdotool key "$1"
  waiting "a scroll by $1" band_changed
}
# edge_scroll X Y: the pointer on that point of the screen's edge until the
# view changes, then back at rest.
edge_scroll() {
  band "$work/band_before.png"
  point "$1" "$2"
  waiting "a scroll by the edge at ($1, $2)" band_changed
  rest_pointer
}
# same_as_full_repaint WHAT: the view, settled, equals the same view
# repainted whole: zoomed in and out again (219, then 218: the origin comes
# back exactly, as the zoom doubles and halves it around the centre), or at
# zoom 7 "g" twice (the grid lines on, then off; each repaints the map views
# whole).
same_as_full_repaint() {
  local differ
  settled "$work/scrolled.png"
  if [ "$zoom" -lt 7 ]; then
    press mainwin.win 219
    waiting "zoom $((zoom + 1)) ($1)" differs_from "$work/scrolled.png"
    settled "$work/between.png"
    press mainwin.win 218
  else
    xdotool key g
    waiting "the grid lines on ($1)" differs_from "$work/scrolled.png"
    settled "$work/between.png"
    xdotool key g
  fi
  waiting "the view again ($1)" differs_from "$work/between.png"
  settled "$work/whole.png"
  if ! equal_pictures "$work/scrolled.png" "${view[@]}" -- "$work/whole.png" "${view[@]}"; then
    differ=$(pixels_differing 0 "$work/scrolled.png" "${view[@]}" -- "$work/whole.png" "${view[@]}")
    if [ -n "${MAP_SCROLL_KEEP:-}" ]; then
      mkdir -p "$MAP_SCROLL_KEEP"
      cp "$work/scrolled.png" "$MAP_SCROLL_KEEP/${1// /_}.scrolled.png"
      cp "$work/whole.png" "$MAP_SCROLL_KEEP/${1// /_}.whole.png"
    fi
    fail "$1: the view differs from a full repaint in $differ pixels"
  fi
  echo "$1: the view equals a full repaint"
}

start_game
press setup.win 3135
press_shown 3158
press_shown 3130
waiting "the play screen" showing mainwin.win
pause
# Each zoom and the zoom buttons that reach it from the one before.
for step in 5: 6:219 7:219 4:218,218,218 3:218 2:218; do
  zoom=${step%%:*}
  buttons=${step#*:}
  for button in ${buttons//,/ }; do
    settled "$work/before.png"
    press mainwin.win "$button"
    waiting "zoom $zoom" differs_from "$work/before.png"
  done
  # The view on the map's middle (a click on the overview's), so that the
  # scrolls below keep the map in it.
  press mainwin.win 269
  settled "$work/before.png"
  key_scroll Left
  same_as_full_repaint "zoom $zoom paused Left key"
  edge_scroll 1023 250
  same_as_full_repaint "zoom $zoom paused right edge"
  slow_speed
  key_scroll Up
  edge_scroll 512 767
  pause
  same_as_full_repaint "zoom $zoom running Up key and bottom edge"
done
end_game
echo "map scrolling: ok"
EOS
on_x "$work/run.sh"
