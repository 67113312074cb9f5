#!/usr/bin/env bash
# Both campaigns of the sample data set on the real program and display, on
# a copy of the sample with a fresh HOME, reached as a player reaches them:
# - single play (3135), campaign (3156) and the second campaign (3163) while
#   its first chapter's file is away from the install folder: the box asks
#   for the game CD (text 3999); the file put back and Enter (retry) give
#   the start page, easy start (3160) the campaign screen;
# - the campaign screen lists the campaign's 18 chapters, six to a column
#   under their names, the view scrolled to each column by Right; Escape
#   returns to the setup screen;
# - the first campaign (3164) with its files in place asks for nothing: the
#   start page comes at once, easy start shows its 18 chapters, Left scrolls
#   back to the first column and "Play this chapter" plays the first
#   chapter's movie full screen until a key; then the chapter starts and its
#   briefing box shows, which Enter closes over the play screen;
# - Ctrl+L in the chapter opens the list of the campaign's saved games, of
#   which there is none yet: in the preview's place it says why (text
#   4766), and Escape closes it; closing the window ends the game with
#   status 0.
# The test machine is a player's: the game on the sample's install folder
# (FVN_DATA), no CD drive, the campaigns' files beside the other maps.
. "$(dirname "$0")/e2e_lib.sh"
opening --home FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN
# The first chapter's movie lasts two minutes (a picture a second), so that
# it is seen playing, and the key comes before its end, on a busy machine.
"$FVNTOOL_BIN" movie build "$work/sample/anim/cv01.mjpg" --size 320x240 --frames 120 --frame-ms 1000 >/dev/null

cat >"$work/run.sh" <<'EOS'
. "$FVN_SOURCE_DIR/tests/e2e/editor_lib.sh"
game_previews
lng="$FVN_SOURCE_DIR/data/texts/english.lng"
text() { sed -n "s/^$1 \"\(.*\)\"\$/\1/p" "$lng"; }

# The campaign screen's columns: world x of each and their y, per layout
# (0 the first campaign's, 1 the second's); a row's button stands at
# (x + 193, y + 15 + 34 row), 230 x 36, its name inset by the layout's
# margin and wrapped to the layout's width; the first name's text number.
column_x=("309 1290 2329" "85 1136 2278")
column_y=(193 228)
name_width=(161 207)
first_name=(2765 3100)
scroll=0

# column_lists LAYOUT COLUMN: the capture shows the column's six chapter
# names, each on its own button, at the view's scroll position.
column_lists() {
  local cx i label
  read -r -a cx <<<"${column_x[$1]}"
  grab "$work/campaign.png"
  for i in 0 1 2 3 4 5; do
    label=$(text $((${first_name[$1]} + 4 * (6 * $2 + i))))
    [ -n "$label" ] || fail "no name for chapter $((6 * $2 + i + 1))"
    ink_in "$work/campaign.png" $((cx[$2] - scroll + 193)) $((${column_y[$1]} + 15 + 34 * i)) 230 36 "$label" 5 \
      "${name_width[$1]}" || { echo "$label" >"$work/missing.txt"; return 1; }
  done
}
# lists_chapters LAYOUT: the campaign screen, opened at the first column,
# shows each column's names once Right has scrolled the view to it.
lists_chapters() {
  local c
  scroll=0
  waiting "the first column of chapters" column_lists "$1" 0
  for c in 1 2; do
    # Eight steps of 128 pixels: 1024, then 2048, which stops at 2047.
    xdotool key --repeat 8 --delay 80 Right
    scroll=$((scroll + 1024 > 2047 ? 2047 : scroll + 1024))
    waiting "column $((c + 1)) of chapters" column_lists "$1" "$c"
  done
  echo "campaign $1 lists its 18 chapters"
}
# campaign_page CHOICE: single play, campaign and a campaign choice (3163 the
# second, 3164 the first).
campaign_page() {
  press setup.win 3135
  press_shown 3156
  press_shown "$1"
}

start_game
# The pointer rests off the campaign screen's scroll edges and its controls.
rest() { point 512 740; }

chapter="$work/sample/maps/#e01camp.mp2"
mv "$chapter" "$work/away.mp2"
campaign_page 3163
box_text "$(text 3999 | cut -d' ' -f1-5)"
echo "without its first chapter's file the second campaign asks for the game CD"
mv "$work/away.mp2" "$chapter"
xdotool key Return
waiting "the campaign start page" drawn 3160
press setup.win 3160
rest
lists_chapters 1
xdotool key Escape
waiting "the setup screen" setup_shows
echo "Escape returns to the setup screen"

campaign_page 3164
waiting "the campaign start page" drawn 3160
box_over_setup && fail "a box stands over the setup screen"
press setup.win 3160
rest
lists_chapters 0
xdotool key --repeat 16 --delay 80 Left
scroll=0
waiting "the first column again" column_lists 0 0
echo "the first campaign opens without a prompt"

# "Play this chapter" (36012) of the first column: the first chapter's movie
# full screen until a key, then the play screen with the briefing's box over
# its middle (where box_text looks), the pointer resting off it.
read -r cx _ <<<"${column_x[0]}"
point $((cx + 439 / 2)) $((${column_y[0]} + 327 + 20))
xdotool click 1
point 512 384
waiting "the first chapter's movie" black_around
xdotool key space
rest_pointer
briefing=$(sed -n 's/^event trigger=6 .* message="\([^.]*\)\..*/\1/p' "$FVN_SOURCE_DIR/data/maps/campaign/c0_01.txt")
[ "$briefing" = "$(text 2765)" ] || fail "the first chapter's briefing starts '$briefing'"
box_text "$briefing. Your board asks you"
play_around() { grab "$work/now.png" && same_outside mainwin.win "$work/mainwin.win.png" "$work/now.png" -draw "rectangle 200,100 823,667"; }
waiting "the play screen round the briefing" play_around
echo "the first chapter starts on the play screen with its briefing"

# Ctrl+L with the briefing closed: the load list of a campaign's games, none
# saved yet, says why where the preview of the chosen game would stand
# (filerq.win's 408 at 360, 52 of the window, which stands at 215, 78).
xdotool key Return
briefing_gone() { [ -z "$(text_at 200 100 624 568 "$briefing. Your board asks you")" ]; }
waiting "the briefing's box closed" briefing_gone
xdotool key ctrl+l
note="$(text 4766)"
note_shows() { [ -n "$(text_at 575 130 117 117 "${note%% games*}")" ] && [ -n "$(text_at 575 130 117 117 "games saved yet.")" ]; }
waiting "the empty campaign list's note" note_shows
xdotool key Escape
waiting "the list closed" play_around
echo "Ctrl+L in the chapter shows the empty list of campaign games and says why it is empty"
end_game
echo "campaigns from the setup screen: ok"
EOS
on_x "$work/run.sh"
