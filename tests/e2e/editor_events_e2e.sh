#!/usr/bin/env bash
# A scenario event and the scenario's texts, made in the map editor of the
# real program and display, on a copy of the sample data set with a fresh
# HOME:
# - on a new map (3137, 3143, Enter), the scenario settings (211), their
#   events page and New open the event editor; the condition
#   "GameYear>=1830", slot 1 of the effects one step right (to 1) and a
#   message, OK and OK, and Ctrl+"s" save "events": "fvntool world info"
#   counts one event and "fvntool world run" (load, events) shows it with
#   trigger 2, that condition and slot 1 at 1;
# - Ctrl+"e" writes "events.lng" in the preferences folder with the
#   message under 5000011; the message changed there, Ctrl+"i" reads it
#   back: the events page lists the new message; saved, the file holds it;
# - back on the setup screen, edit a scenario (3144) opens "events", whose
#   events page still lists the new message;
# - single play (3135, 3158) of "events" chosen in the file list (3151) and
#   started (3130) shows the win window at (198, 11) with the message on its
#   sheet at once (trigger 2 fires at a scenario's start, slot 1 wins), the
#   screen outside it the play screen's; 4801, the second button (Esc) of
#   the play-on question, a name for the high scores and a key on their
#   tables return to the setup screen.
# The scenario settings and the event editor stand at (130, 98).
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN

cat >"$work/run.sh" <<'EOS'
. "$FVN_SOURCE_DIR/tests/e2e/editor_lib.sh"
game_previews mapset.win eventset.win winlose.win
dx=130 dy=98

# list_row LAYOUT ID ROW: a click on row ROW (0 the first) of the list of
# the dialog at (dx, dy), from the list's row geometry in the layout.
list_row() {
  local x y w h top height gap
  read -r x y w h < <(layout_rect "$1" "$2")
  read -r top height gap < <(layout_text "$1" | awk -v want="$2" '
    /^control / { found = ($3 == want); next }
    found && / rowHeight / { for (i = 1; i < NF; i++) { if ($i == "rowsTop") t = $(i + 1); if ($i == "rowHeight") r = $(i + 1); if ($i == "rowGap") g = $(i + 1) }
      print t, r, g; exit }')
  point $((dx + x + w / 2)) $((dy + y + top + $3 * (height + gap) + height / 2))
  xdotool click 1
  rest_pointer
}
# field LAYOUT ID TEXT: TEXT typed into the emptied edit field of the dialog, ended by Enter.
field() {
  local x y w h
  read -r x y w h < <(layout_rect "$1" "$2")
  point $((dx + x + 10)) $((dy + y + 10))
  xdotool click 1
  xdotool key ctrl+u
  xdotool type --delay 40 "$3"
  xdotool key Return
  rest_pointer
}
# events_page: 211 and the events page (the page list's second row) of the scenario settings.
events_page() {
  press_editor 211
  waiting "the scenario settings" showing_at mapset.win $dx $dy
  list_row mapset.win 3501 1
}
# page_lists TEXT: waits until the events page's area shows TEXT.
page_lists() {
  local at="" end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    at=$(text_at $((dx + 309)) $((dy + 44)) 389 320 "$1")
    [ -n "$at" ] && return 0
    sleep 0.5
  done
  fail "the events page does not list '$1'"
}
# area_differs PICTURE: the screen's box $area differs from PICTURE.
area_differs() {
  grab "$work/now.png"
  convert_picture "$work/now.png" -crop "$area" +repage "$work/area_now.png"
  ! alike "$1" "$work/area_now.png"
}
# box_closed TEXT: waits for a message box showing TEXT over the editor and
# closes it with Enter: the map view is as it was.
box_closed() {
  box_text "$1"
  xdotool key Return
  waiting "the box to close" view_near "$work/editor_view.png" 2000
}
# tester_ranked: the preferences folder's high scores hold a row of Tester.
tester_ranked() {
  "$FVNTOOL_BIN" hiscore list "$work/home/.tarn/fvn/hiscore.dat" 2>/dev/null | grep -q ' "Tester" '
}
# outcome_shows TEXT: the win/lose window at (198, 11) with TEXT on its
# sheet (4803); outside the window the screen is the play screen's layout
# view outside its controls.
outcome_shows() {
  local x y w h
  showing_at winlose.win 198 11 || return 1
  read -r x y w h < <(layout_rect winlose.win 4803)
  [ -n "$(text_at $((198 + x)) $((11 + y)) "$w" "$h" "$1")" ] || return 1
  same_outside mainwin.win "$work/mainwin.win.png" "$work/now.png" -draw "rectangle 198,11 $((198 + 627)),$((11 + 539))"
}
start_game
press setup.win 3137
press_shown 3143
waiting "the map size dialog" box_over_setup
xdotool key Return
waiting "the editor's screen" showing mainwin.win
pause_clock
rest_pointer
view_grab "$work/editor_view.png"

events_page
end=$((SECONDS + 120)) at=""
while [ -z "$at" ] && [ $SECONDS -lt $end ]; do at=$(text_at $((dx + 309)) $((dy + 300)) 389 120 New); done
[ -n "$at" ] || fail "the events page shows no New button"
read -r x y <<<"$at"
point "$x" "$y"
xdotool click 1
rest_pointer
waiting "the event editor" showing_at eventset.win $dx $dy
field eventset.win 33824 "GameYear>=1830"
# The effects page is the page list's fourth row; slot 1 is the effects
# list's first row, its value bar 165 pixels into the row, its picture
# 154 wide: one click on the bar's right arrow.
read -r x y w h < <(layout_rect eventset.win 33836)
area="${w}x$h+$((dx + x))+$((dy + y))"
grab "$work/now.png"
convert_picture "$work/now.png" -crop "$area" +repage "$work/area0.png"
list_row eventset.win 33801 3
waiting "the effects page" area_differs "$work/area0.png"
settled "$work/now.png"
convert_picture "$work/now.png" -crop "$area" +repage "$work/area1.png"
point $((dx + x + 4 + 165 + 154 - 6)) $((dy + y + 2 + 2 + 8))
xdotool click 1
rest_pointer
waiting "slot 1's value to change" area_differs "$work/area1.png"
# The texts page is the second row: the message of the box.
list_row eventset.win 33801 1
field eventset.win 33823 "Gold rush"
press eventset.win 33805 $dx $dy
page_lists "Gold rush"
press mapset.win 3505 $dx $dy
waiting "the editor's view" view_near "$work/editor_view.png" 2000
save_scenario events
"$FVNTOOL_BIN" world info "$maps/events.mp2" >"$work/info.txt" || fail "events.mp2 is refused: $(cat "$work/info.txt")"
grep -qx 'events 1' "$work/info.txt" || fail "world info: $(grep '^events' "$work/info.txt")"
runner events.mp2 events >"$work/events.txt" || fail "events.mp2 does not load: $(cat "$work/events.txt")"
[ "$(grep -c '^event ' "$work/events.txt")" = 1 ] || fail "not one event: $(cat "$work/events.txt")"
for want in ' trigger=2 ' ' condition="GameYear>=1830" ' ' effects1=1:1( |$)' ' message="Gold rush" '; do
  grep -Eq "$want" "$work/events.txt" || fail "the event lacks '$want': $(cat "$work/events.txt")"
done
echo "the events page's New, a condition, slot 1 and a message, OK and OK: the saved scenario holds the event"

xdotool key ctrl+e
box_closed exported
lng="$work/home/.tarn/fvn/events.lng"
[ -s "$lng" ] || fail "Ctrl+E wrote no events.lng: $(ls "$work/home/.tarn/fvn")"
# Each piece of the file ends in a NUL byte (the import reads it as a line
# end), so a line may start with one: the number is matched unanchored.
grep -aq '5000011 *"Gold rush"' "$lng" || fail "the message is not under 5000011: $(grep -an 'Gold' "$lng")"
sed -i 's/\(5000011 *\)"Gold rush"/\1"Silver rush"/' "$lng"
grep -aq '5000011 *"Silver rush"' "$lng" || fail "the message could not be changed in $lng"
xdotool key ctrl+i
box_closed imported
events_page
page_lists "Silver rush"
press mapset.win 3505 $dx $dy
waiting "the editor's view" view_near "$work/editor_view.png" 2000
save_scenario events
runner events.mp2 events >"$work/events.txt" || fail "events.mp2 does not load: $(cat "$work/events.txt")"
grep -q ' message="Silver rush" ' "$work/events.txt" || fail "the imported message was not saved: $(cat "$work/events.txt")"
echo "Ctrl+E writes events.lng with the message under 5000011; changed there, Ctrl+I reads it back"

quit_to_setup
edit_scenario events
events_page
page_lists "Silver rush"
press mapset.win 3505 $dx $dy
echo "opened again, the scenario keeps the imported message"

# Single play of the scenario: its event fires as the game starts and wins it.
quit_to_setup
press setup.win 3135
press_shown 3158
press_shown 3151
choose_listed events 3104
press_shown 3130
waiting "the win window with the event's message" outcome_shows "Silver rush"
echo "single play of events shows the win window with the event's message at once"
press winlose.win 4801 198 11
box_text "The scenario is over."
xdotool key Escape
# The won scenario earns a place among the high scores: a name, Enter, and
# a key on the tables bring the setup screen.
box_text "Your result"
xdotool key ctrl+u
xdotool type --delay 50 Tester
xdotool key Return
waiting "Tester's row in the high scores" tester_ranked
xdotool key space
waiting "the setup screen after a key on the high scores" setup_shows
echo "4801 and the second button of the question return to the setup screen"
end_game
echo "editor events: ok"
EOS
on_x "$work/run.sh"
