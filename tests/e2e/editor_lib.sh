# Helpers for the end-to-end scripts that play the real game from its setup
# screen (the map editor's, the campaigns'), sourced inside their X server's
# run (after e2e_lib.sh): the real `fvn` on $work/sample with HOME
# $work/home, driven by xdotool. A control's point is the game window's
# position plus its rectangle in the pack's layouts ("fvntool win show"); the
# editor's buttons that stand elsewhere in the editor than in the layout are
# placed by the editor's own column table below.

games="$work/home/.tarn/fvn/games"
maps="$work/home/.tarn/fvn/maps"
# EDITOR_KEEP=DIR keeps the captures, read-backs and maps of a failed run.
fail() {
  echo "FAIL: $*"
  for f in out.txt err.txt; do [ -f "$work/$f" ] && tail -n 40 "$work/$f"; done
  [ -z "${EDITOR_KEEP:-}" ] || { mkdir -p "$EDITOR_KEEP" && cp "$work"/*.png "$work"/*.txt "$maps"/* "$EDITOR_KEEP/" 2>/dev/null; } || true
  exit 1
}

# point X Y: the pointer to that point of the game's 1024 x 768 screen.
point() { xdotool mousemove $((wx + $1)) $((wy + $2)); }
# press LAYOUT ID [X Y [GROUP]]: a click at the centre of the control, its
# window placed at (X, Y) for a dialog; then the pointer rests.
press() {
  local x y w h
  read -r x y w h < <(layout_rect "$1" "$2" "${5:-}")
  [ -n "${w:-}" ] || fail "no control $2 in $1"
  point $((${3:-0} + x + w / 2)) $((${4:-0} + y + h / 2))
  xdotool click 1
  rest_pointer
}
# drawn SETUP_ID [GROUP]: the setup screen's control stands on the screen:
# its rectangle differs from page 1's there (page_one.png).
drawn() {
  local x y w h
  read -r x y w h < <(layout_rect setup.win "$1" "${2:-}")
  grab "$work/now.png"
  ! equal_pictures "$work/now.png" -crop "${w}x$h+$x+$y" +repage -- "$work/page_one.png" -crop "${w}x$h+$x+$y" +repage
}
# press_shown SETUP_ID [GROUP]: a press on a control of a later page of the
# setup screen once the page shows it.
press_shown() {
  waiting "control $1 of the setup screen" drawn "$1" "${2:-}"
  press setup.win "$1" 0 0 "${2:-}"
}
# The editor's tool columns: the buttons' spots in the editor where they
# differ from the layout's (the layout places them as play does).
editor_spot() {
  case $1 in
    206) echo 16 272 ;; 207) echo 16 317 ;; 208) echo 16 362 ;; 212) echo 964 221 ;;
    213) echo 964 273 ;; 214) echo 964 318 ;; 215) echo 964 363 ;;
    *) local x y w h; read -r x y w h < <(layout_rect mainwin.win "$1"); echo "$x $y" ;;
  esac
}
# press_editor ID: a click on the editor's tool button ID (44 x 44).
press_editor() {
  local x y
  read -r x y < <(editor_spot "$1")
  point $((x + 22)) $((y + 22))
  xdotool click 1
  rest_pointer
}
# rest_pointer: the pointer over the middle of the info panel's resting page
# (274), off the map view and away from the screen's edges.
rest_pointer() {
  local x y w h
  read -r x y w h < <(layout_rect mainwin.win 274)
  point $((x + w / 2)) $((y + h / 2))
}
# differing A B: how many pixels two pictures of one size differ in.
differing() {
  local d=0
  cmp -s "$1" "$2" || d=$(pixels_differing 0 "$1" "$2")
  echo "${d%% *}"
}

# waiting WHAT CHECK ARG...: waits for the check up to two minutes, keys untouched.
waiting() {
  local what=$1 end=$((SECONDS + 180))
  shift
  while [ $SECONDS -lt $end ]; do
    "$@" && return 0
    kill -0 "$game" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "$what does not come"
}
# showing LAYOUT: the capture is the layout's view (layout_view) outside its controls.
showing() { grab "$work/now.png" && same_outside "$1" "$work/$1.png" "$work/now.png"; }
# title_shows: the setup screen's title band as win view draws it.
title_shows() {
  grab "$work/now.png"
  equal_pictures "$work/now.png" -crop 580x66+0+0 +repage -- "$work/setup.win.png" -crop 580x66+0+0 +repage
}
# setup_shows: the setup screen with nothing over it.
setup_shows() { title_shows && same_outside setup.win "$work/setup.win.png" "$work/now.png"; }
# box_over_setup: the setup screen's title with a box standing over the screen.
box_over_setup() { title_shows && ! same_outside setup.win "$work/setup.win.png" "$work/now.png"; }

# editor_prefs: the preferences of prefs_without_hints for $work/home, and
# no tip of the day at a game's start either (the word at byte 455, after
# the file's 4-byte tag): nothing comes over the screens unasked.
editor_prefs() {
  prefs_without_hints "$work/home"
  printf '\0\0\0\0' | dd of="$work/home/.tarn/fvn/fvn_zqc.cfg" bs=1 seek=459 conv=notrunc status=none
}
# game_previews [DIALOG...]: editor_prefs, and the previews the runs compare
# the game's screens with: the setup screen and the play screen whole
# (layout_view), the file requester and the file options cut to their
# windows (dialog_view), then each DIALOG's layout cut to its window.
game_previews() {
  local dialog
  editor_prefs
  layout_view setup.win
  layout_view mainwin.win
  for dialog in filerq.win fileopt.win "$@"; do dialog_view "$dialog"; done
}
# start_game: fvn in a window on the sample with HOME $work/home, whose
# preferences have the hints and the intro off; the splash ends by itself,
# and the setup screen is waited for. Sets `game` and an EXIT trap that kills it.
start_game() {
  HOME="$work/home" FVN_DATA="$work/sample" "$FVN_BIN" --windowed >"$work/out.txt" 2>"$work/err.txt" &
  game=$!
  trap 'kill -9 $game 2>/dev/null || true' EXIT
  wait_for_window $game
  point 5 5
  # The splash ends by itself after five seconds. (A key sent while the
  # display library replaces the window it just opened fails on the old
  # window.)
  waiting "the setup screen" setup_shows
  cp "$work/now.png" "$work/page_one.png"
}
# end_game: the window closed as a window manager closes it, the question
# whether to quit answered yes (close_game); status 0.
end_game() { close_game $game; }

# view_cut IN OUT: the main map view (253) of a capture, what stands over
# it in the editor blacked out: both tool columns, the speed gauge's strip
# (352, 353: the editor moves it up), the info panel's top edge (274) and
# the status line (357, whose text follows the pointer).
# The layout's other controls within the view (pages of hidden dialogs)
# are not shown in the editor and would hide most of the map.
view_cut() {
  local x y w h gx gy gw gh px py pw ph sx sy sw sh
  read -r x y w h < <(layout_rect mainwin.win 253)
  read -r gx gy gw gh < <(layout_rect mainwin.win 352)
  read -r px py pw ph < <(layout_rect mainwin.win 274)
  read -r sx sy sw sh < <(layout_rect mainwin.win 357)
  convert_picture "$1" -fill black -draw "rectangle 8,8 67,463" -draw "rectangle 956,8 1015,463" \
    -draw "rectangle $((gx - 8)),$y $((gx + gw + 7)),$((y + h - 1))" -draw "rectangle $px,$py $((px + pw - 1)),$((py + ph - 1))" \
    -draw "rectangle $sx,$sy $((sx + sw - 1)),$((sy + sh - 1))" \
    -crop "${w}x$h+$x+$y" +repage "$2"
}
# centre_letters: how many pixels of the centre message's pale yellow
# letters stand in the band across the middle of the map view.
centre_letters() {
  local x y w h
  read -r x y w h < <(layout_rect mainwin.win 253)
  grab "$work/v1.png"
  "${PNG_ALIKE_BIN:?the environment names no PNG_ALIKE_BIN}" --count "$work/v1.png" -crop "${w}x160+$x+$((y + h / 2 - 100))" +repage \
    'r>0.9,g>0.8,b<0.75' || fail "the centre message's band cannot be measured"
}
no_centre_message() { [ "$(centre_letters)" = 0 ]; }
# pause_clock: Pause stops the game's clock, so that nothing on the map
# changes with time between captures; waits until the speed knob stands at
# 0 (the editor's slider starts 80 pixels down) and then until no centre
# message shows. The pause's message ("The game is paused", two seconds) is
# set before the knob moves, so the frame that first shows the knob at 0
# also shows the message unless its time is over: once the knob stands,
# a view without the message stays without it.
pause_clock() {
  knob_at 0 80 || xdotool key Pause
  waiting "the speed knob at 0" knob_at 0 80
  waiting "the message of the paused clock to go" no_centre_message
}
# view_grab OUT: the map view cut from a capture taken once two in a row agree.
view_grab() {
  grab "$work/v1.png"
  view_cut "$work/v1.png" "$1"
  local end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ]; do
    sleep 0.2
    grab "$work/v1.png"
    view_cut "$work/v1.png" "$work/v2.png"
    alike "$1" "$work/v2.png" && return 0
    cp "$work/v2.png" "$1"
  done
  fail "the map view does not settle"
}
# view_near PICTURE LIMIT: the map view now differs from PICTURE in fewer
# than LIMIT pixels: a redrawn map scatters the specks of its ground cover
# anew, so a view drawn again is never pixel for pixel the same.
view_near() { grab "$work/v1.png" && view_cut "$work/v1.png" "$work/v2.png" && [ "$(differing "$1" "$work/v2.png")" -lt "$2" ]; }

# save_scenario NAME: Ctrl+"s" in the editor, a click on the name field
# (405) of the file requester at (215, 78), NAME typed over its text, and
# once the field shows it, Enter (which ends the typing) and OK (406);
# waits until "maps/NAME.mp2" stands whole.
save_scenario() {
  local x y w h size="" now end
  rm -f "$maps/$1.mp2"
  xdotool key ctrl+s
  waiting "the file requester after Ctrl+s" showing_at filerq.win 215 78
  read -r x y w h < <(layout_rect filerq.win 405)
  point $((215 + x + 20)) $((78 + y + h / 2))
  xdotool click 1
  xdotool key ctrl+u
  xdotool type --delay 50 "$1"
  waiting "$1 in the file requester's name field" typed_name $((215 + x)) $((78 + y)) "$w" "$h" "$1"
  xdotool key Return
  press filerq.win 406 215 78
  end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    now=$(stat -c %s "$maps/$1.mp2" 2>/dev/null || true)
    [ -n "$now" ] && [ "$now" = "$size" ] && return 0
    size=$now
    sleep 0.2
  done
  fail "no scenario $1 was saved after OK: $(ls -R "$work/home/.tarn/fvn")"
}
# typed_name X Y W H TEXT: the box shows TEXT (text_at).
typed_name() { [ -n "$(text_at "$@")" ]; }
# showing_at LAYOUT X Y: the dialog's layout (dialog_view) stands at (X, Y), outside its controls.
showing_at() {
  local size masks
  grab "$work/now.png"
  size=$(dialog_size "$1")
  layout_masks "$1"
  equal_pictures "$work/$1.png" "${masks[@]}" -- "$work/now.png" -crop "$size+$2+$3" +repage "${masks[@]}"
}

# quit_to_setup [play]: the file options (215, where the editor puts it, or
# with "play" where play does), "quit to the start screen" (503) and Enter
# on the question; waits for the setup screen.
quit_to_setup() {
  if [ "${1:-}" = play ]; then press mainwin.win 215; else press_editor 215; fi
  waiting "the file options" showing_at fileopt.win 284 60
  press fileopt.win 503 284 60
  sleep 0.5
  xdotool key Return
  waiting "the setup screen" setup_shows
}

# The file names of the texts' inks, by text: the checks ask many times a second.
declare -A ink_files=()
# text_at X Y W H TEXT [LEVEL]: "X Y" (screen) of the middle of TEXT as font
# 2 draws it, found in that box of the screen as light or dark strokes (split
# at LEVEL percent grey, 60 unless given: pale letters on a pale ground need
# more); empty when absent.
text_at() {
  local found polarity glyphs size
  # The text's ink is drawn once: the data tool starts slowly under the sanitizers.
  glyphs=${ink_files["at|$5"]:-}
  [ -n "$glyphs" ] || glyphs="$work/glyphs_$(printf '%s' "$5" | md5sum | cut -c1-16).png"
  ink_files["at|$5"]=$glyphs
  if [ ! -s "$glyphs" ]; then
    "$FVNTOOL_BIN" font render "$work/glyphs.pgm" 2 "$5" 600 "$FVN_SOURCE_DIR/data/fonts" >/dev/null
    convert_picture "$work/glyphs.pgm" -trim +repage -threshold 50% "$glyphs"
  fi
  grab "$work/now.png"
  for polarity in -negate ""; do
    # shellcheck disable=SC2086
    found=$(subimage_search "$work/now.png" -crop "$3x$4+$1+$2" +repage -colorspace Gray -threshold "${6:-60}%" $polarity \
      -- "$glyphs" | sed -n 's/^0 @ \([0-9]*\),\([0-9]*\)$/\1 \2/p')
    if [ -n "$found" ]; then
      read -r fx fy <<<"$found"
      read -r size _ < <(picture_summary "$glyphs")
      echo $(($1 + fx + ${size%x*} / 2)) $(($2 + fy + 3))
      return 0
    fi
  done
}

# ink_in PICTURE X Y W H TEXT FONT WIDTH: whether TEXT, as font FONT draws
# it wrapped to WIDTH, stands dark in that box of the picture, over any
# ground. Dark letters over a ground keep a share of its brightest channel
# that does not depend on its colour, so each pixel is weighed against the
# brightest one next to it: ink where it keeps less than 40 percent. The
# letters' shaded edges may still fall either way: up to a third of the
# ink may differ (another text differs in most of it).
ink_in() {
  local glyphs ink found
  glyphs=${ink_files["in|$7|$8|$6"]:-}
  [ -n "$glyphs" ] || glyphs="$work/ink_$(printf '%s|%s|%s' "$7" "$8" "$6" | md5sum | cut -c1-16).png"
  ink_files["in|$7|$8|$6"]=$glyphs
  if [ ! -s "$glyphs" ]; then
    "$FVNTOOL_BIN" font render "$work/ink.pgm" "$7" "$6" "$8" "$FVN_SOURCE_DIR/data/fonts" >/dev/null
    convert_picture "$work/ink.pgm" -trim +repage -threshold 50% "$glyphs"
    { [ -n "${PNG_ALIKE_BIN:-}" ] && "$PNG_ALIKE_BIN" --count "$glyphs" 'r<0.5'; } >"$glyphs.ink" ||
      convert "$glyphs" -format '%[fx:int((1 - mean) * w * h)]' info: >"$glyphs.ink"
  fi
  ink=$(<"$glyphs.ink")
  convert_picture "$1" -crop "$4x$5+$2+$3" +repage -channel RGB -separate -evaluate-sequence max \
    \( +clone -statistic Maximum 3x3 \) -compose DivideSrc -composite -threshold 40% "$work/ink_field.png"
  found=$(subimage_search "$work/ink_field.png" "$glyphs")
  found=${found%% *}
  [[ $found =~ ^[0-9]+$ ]] && [ "$found" -le $((ink / 3)) ]
}

# box_text TEXT: waits for TEXT in font 2 in the middle of the screen,
# where the boxes stand; its point into `boxed`.
box_text() {
  local end=$((SECONDS + 120))
  boxed=""
  while [ $SECONDS -lt $end ]; do
    boxed=$(text_at 200 100 624 568 "$1")
    [ -n "$boxed" ] && return 0
    kill -0 "$game" 2>/dev/null || fail "the program ended"
    sleep 0.5
  done
  fail "no box shows '$1'"
}
# choose_listed NAME GROUP: NAME's row in the setup screen's file list (401
# of GROUP: 3105 on the right where the editor's page puts it, 3104 on the
# left for a game's) once the list shows it, and its OK (406). The list holds more
# rows than it shows: a click on its first row and Home give it the keys,
# and Down moves its selection (and the rows shown) on until NAME shows.
choose_listed() {
  local x y w h at="" end=$((SECONDS + 420)) top keyed=""
  read -r x y w h < <(layout_rect setup.win 401 "$2")
  top=$(layout_text setup.win | awk '/^control ListBox 401 /{ f = 1 } f && / rowsTop / { for (i = 1; i < NF; i++) if ($i == "rowsTop") print $(i + 1); exit }')
  waiting "the file list" drawn 401 "$2"
  while [ $SECONDS -lt $end ]; do
    at=$(text_at "$x" "$y" 260 "$h" "$1")
    [ -n "$at" ] && break
    kill -0 "$game" 2>/dev/null || fail "the program ended"
    if [ -z "$keyed" ]; then
      point $((x + 40)) $((y + top + 10))
      xdotool click 1
      xdotool key Home
      keyed=1
    else
      # Eight rows a look: the list shows eleven, so no row is skipped, and a
      # long list is read in few of these slow looks on a loaded machine.
      xdotool key --repeat 8 --delay 30 Down
    fi
    sleep 0.3
  done
  [ -n "$at" ] || fail "the file list shows no $1"
  read -r x y <<<"$at"
  point "$x" "$y"
  xdotool click 1
  press_shown 406 "$2"
}
# edit_scenario NAME: from the setup screen, the map editor (3137), edit a
# scenario (3144), NAME's row in the scenario list and OK: waits for the
# editor's screen.
edit_scenario() {
  press setup.win 3137
  press_shown 3144
  choose_listed "$1" 3105
  waiting "the editor's screen" showing mainwin.win
}

# runner FILE LINE...: the headless runner's lines on a file of the maps folder.
runner() {
  local file=$1
  shift
  (cd "$maps" && { echo "load $file"; printf '%s\n' "$@"; } | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run -)
}
