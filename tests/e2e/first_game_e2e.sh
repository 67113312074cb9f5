#!/usr/bin/env bash
# A first game on the real program and display, on a copy of the sample data
# set with an empty HOME, driven by xdotool as a person drives it. No screen
# position is typed in: a control's point is the game window's position plus
# its rectangle from "fvntool win show" of the pack; a screen is known by
# comparing the capture with "fvntool win view" of its layout outside the
# control rectangles; a tip, hint or notice in the way is closed with Enter
# (at most ten a step).
# Steps that run:
# 1. keys end the splash and the intro; 3135, 3158 and 3130 on the setup
#    screen start single play: the main view equals "fvntool render" of the
#    sample scenario at its stored view and the preferences file's detail
#    preset within 2 % of its pixels;
# 2. the companies' tab (259), a double click on the found-company row of
#    list 321 and Enter found a company: saved with Ctrl+"s" as "play0"
#    through the file requester, the runner's books show it;
# 3. on the paused game, 208 and a click on each station cell of the main
#    road's script (or the nearest cell where the runner finds that a
#    station fits: the towns grow differently in each game) build two
#    stations, each screen left with 678; saved as "play0", the runner's
#    stations show both; 206 and a drag from one entrance to the other lay
#    track, and the money field changes;
# 4. 212 and 1705 in the buy train window buy a train (its screen shows),
#    778 leaves the screen and places it, 258 shows the trains; saved as
#    "play0", the runner's trains show it with a stop at each entrance and
#    its placing asked for;
# 8. "q" and Enter end the game with status 0.
# Steps 5 to 7 (a delivery, save and load, the train's pop-up) are still to
# come; each becomes a function that STEPS names. The map tool
# buttons must latch (a click that leaves such a button dark drops the
# tool): the layout says so before any step.
set -euo pipefail
: "${FVN_BIN:?}" "${FVNTOOL_BIN:?}" "${X_CLOSE_WINDOW_BIN:?}" "${FVN_SOURCE_DIR:?}"
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"

make_sample "$work/sample"
# The runner's file names have no blanks: the scenario under a plain name.
cp "$work/sample/maps/Green Valley.mp2" "$work/scenario.mp2"

unlatched=$("$FVNTOOL_BIN" win show "$work/sample/data/fvn.pk2" mainwin.win | awk '
  /^control / { if (tool && !latching) printf "%s ", id; id = $3; tool = $2 == "Button" && (id >= 201 && id <= 209 || id == 221); latching = 0; next }
  / latching 1/ { latching = 1 }
  END { if (tool && !latching) printf "%s ", id }')
[ -z "$unlatched" ] || fail "the map tool buttons $unlatched of mainwin.win do not latch"

cat >"$work/run.sh" <<'EOS'
set -euo pipefail
games="$work/home/.tarn/fvn/games"
# FIRST_GAME_KEEP=DIR keeps the last capture of a failed step.
fail() {
  echo "FAIL: $*"
  for f in out.txt err.txt; do [ -f "$work/$f" ] && cat "$work/$f"; done
  [ -z "${FIRST_GAME_KEEP:-}" ] || { mkdir -p "$FIRST_GAME_KEEP" && cp "$work"/*.png "$FIRST_GAME_KEEP/" 2>/dev/null; } || true
  exit 1
}
# press LAYOUT ID [X Y]: a click at the centre of the control of that
# layout, placed at (X, Y) for a dialog.
press() {
  local x y w h
  read -r x y w h < <(layout_rect "$1" "$2")
  [ -n "$w" ] || fail "no control $2 in $1"
  xdotool mousemove $((wx + ${3:-0} + x + w / 2)) $((wy + ${4:-0} + y + h / 2)) click 1
  xdotool mousemove $((wx + 5)) $((wy + 5))
}
# rest_pointer: the pointer over the middle of the info panel's resting
# page (274), away from the screen's edges, where the main view would scroll.
rest_pointer() {
  local x y w h
  read -r x y w h < <(layout_rect mainwin.win 274)
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2))
}
# clear_box N: Enter on odd rounds, Esc on even ones, for whatever box is in
# the way of the game's screens (on the setup screen Esc quits: only Enter).
clear_box() {
  if [ $(($1 % 2)) = 1 ] || [ "${2:-}" = setup.win ]; then xdotool key Return; else xdotool key Escape; fi
}
# showing LAYOUT [X Y]: the capture is the layout outside its controls; a
# dialog's layout placed at (X, Y) is compared within its own window.
showing() {
  grab "$work/now.png"
  if [ $# = 3 ]; then
    local size
    size=$(identify -format %wx%h "$work/$1.png")
    convert "$work/now.png" -crop "$size+$2+$3" +repage "$work/now_in.png"
    same_outside "$1" "$work/$1.png" "$work/now_in.png"
  else
    same_outside "$1" "$work/$1.png" "$work/now.png"
  fi
}
# until_true WHAT CHECK LAYOUT ARG...: waits for the check, closing with
# Enter or Esc (at most ten times) whatever box comes in the way.
until_true() {
  local what=$1 round
  shift
  for round in $(seq 10); do
    for _ in $(seq 50); do
      "$@" && return 0
      kill -0 "$game" 2>/dev/null || fail "the program ended"
      sleep 0.1
    done
    clear_box "$round" "$2"
  done
  "$@" || fail "$what does not come"
}
# reach LAYOUT [X Y]: waits for the layout (a dialog's at (X, Y)).
reach() { until_true "the screen of $1" showing "$@"; }
# showing_control LAYOUT ID: the capture shows the control as the layout's
# view draws it (a screen that draws over its whole background is known by
# a control of its own).
showing_control() {
  local x y w h
  read -r x y w h < <(layout_rect "$1" "$2")
  grab "$work/now.png"
  convert "$work/now.png" -crop "${w}x$h+$x+$y" +repage "$work/now_control.png"
  convert "$work/$1.png" -crop "${w}x$h+$x+$y" +repage "$work/view_control.png"
  [ "$(compare -metric AE "$work/now_control.png" "$work/view_control.png" null: 2>&1 || true)" = 0 ] &&
    ! same_outside mainwin.win "$work/mainwin.win.png" "$work/now.png"
}
reach_control() { until_true "the screen of $1" showing_control "$@"; }
# title_shows: the setup screen's title band as win view draws it.
title_shows() {
  grab "$work/now.png"
  convert "$work/now.png" -crop 580x66+0+0 +repage "$work/in_a.png"
  convert "$work/setup.win.png" -crop 580x66+0+0 +repage "$work/in_b.png"
  [ "$(compare -metric AE "$work/in_a.png" "$work/in_b.png" null: 2>&1 || true)" = 0 ]
}
# view_matches: the main view's pixels differ from the render in at most
# 2 %, leaving out the controls over the view (the tool columns, the speed
# slider, the compass) and what moves (the water's waves: the pixels that
# change between two captures half a second apart).
differ=""
view_matches() {
  local x y w h draw=() r
  read -r x y w h < <(layout_rect mainwin.win 253)
  while read -r r; do
    [ "$r" = "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" ] || draw+=(-draw "$r")
  done < <(layout_rectangles mainwin.win)
  grab "$work/now.png"
  # Waits for the waves to move (a loaded machine animates slowly); a view
  # with nothing that moves goes on after a few tries.
  for _ in $(seq 20); do
    sleep 0.25
    grab "$work/later.png"
    convert "$work/now.png" -crop "${w}x${h}+$x+$y" +repage "$work/now_cut.png"
    convert "$work/later.png" -crop "${w}x${h}+$x+$y" +repage "$work/later_cut.png"
    [ "$(compare -metric AE "$work/now_cut.png" "$work/later_cut.png" null: 2>&1 || true)" != 0 ] && break
  done
  convert -size 1024x768 xc:black "$work/expected.png" -geometry "+$x+$y" -composite "$work/expected_full.png"
  for f in now later expected_full; do
    convert "$work/$f.png" -fill black "${draw[@]}" -crop "${w}x${h}+$x+$y" +repage "$work/${f}_view.png"
  done
  compare -fuzz 2% "$work/now_view.png" "$work/later_view.png" -compose Src -highlight-color black \
    -lowlight-color white "$work/still.png" 2>/dev/null || true
  convert "$work/now_view.png" "$work/still.png" -compose Multiply -composite "$work/view.png"
  convert "$work/expected_full_view.png" "$work/still.png" -compose Multiply -composite "$work/render.png"
  differ=$(compare -metric AE -fuzz 2% "$work/view.png" "$work/render.png" null: 2>&1 || true)
  [ "${differ%%.*}" -le $((w * h / 50)) ]
}

# detail_preset: the detail preset (1..5) of the preferences file the game
# wrote at its first start.
detail_preset() {
  local cfg="$work/home/.tarn/fvn/fvn_zqc.cfg" preset=""
  for _ in $(seq 100); do [ -s "$cfg" ] && break; sleep 0.1; done
  [ -s "$cfg" ] && preset=$(od -An -tu4 -j8 -N4 "$cfg" | tr -d ' ')
  case "$preset" in [1-5]) echo "$preset" ;; *) fail "the preferences file holds no detail preset ('$preset')" ;; esac
}
# render_view FILE ARG...: "fvntool render" of the saved game or scenario at
# the view it stores, the size of the main view and the game's detail preset,
# into $work/render.pcx; its lines (those of --cell) into $work/cells.txt.
render_view() {
  local file=$1 x y w h zoom rotation origin
  shift
  read -r x y w h < <(layout_rect mainwin.win 253)
  read -r _ _ zoom _ rotation _ origin < <("$FVNTOOL_BIN" world info "$file" | grep '^view ')
  FVN_DATA="$work/sample" "$FVNTOOL_BIN" render --world "$file" "$work/render.pcx" --zoom "$zoom" \
    --rotation "$rotation" --origin "$origin" --size "${w}x$h" --detail "$detail" "$@" >"$work/cells.txt" ||
    fail "no render of $file: $(cat "$work/cells.txt")"
}

# map_point FILE X Y: "X Y" on the X screen of the ground centre of cell
# (X, Y) in the main view showing the view that FILE stores.
map_point() {
  local x y w h px py
  render_view "$1" --cell "$2,$3"
  read -r x y w h < <(layout_rect mainwin.win 253)
  IFS=, read -r px py < <(awk -v c="$2,$3" '$1 == "cell" && $2 == c { print $4 }' "$work/cells.txt")
  [ -n "$py" ] || fail "the render places no cell $2,$3: $(cat "$work/cells.txt")"
  echo $((wx + x + px)) $((wy + y + py))
}

step1() {
  mkdir -p "$work/home"
  HOME="$work/home" FVN_DATA="$work/sample" "$FVN_BIN" --windowed >"$work/out.txt" 2>"$work/err.txt" &
  game=$!
  trap 'kill -9 $game 2>/dev/null || true' EXIT
  wait_for_window $game
  xdotool mousemove $((wx + 5)) $((wy + 5))
  # Keys end the intro and the splash, until the setup screen's title band
  # shows (the welcome hint that follows stands below it).
  for _ in $(seq 60); do
    title_shows && break
    kill -0 $game 2>/dev/null || fail "the program ended"
    xdotool key space
    sleep 0.5
  done
  # The welcome hint comes over the setup screen; Enter closes it.
  local hint=""
  for _ in $(seq 300); do
    title_shows && ! same_outside setup.win "$work/setup.win.png" "$work/now.png" && hint=1 && break
    kill -0 $game 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  [ -n "$hint" ] || fail "no welcome hint came over the setup screen"
  xdotool key Return
  reach setup.win
  press setup.win 3135
  press setup.win 3158
  sleep 0.5
  press setup.win 3130
  rest_pointer
  reach mainwin.win
  detail=$(detail_preset)
  render_view "$work/scenario.mp2"
  convert "$work/render.pcx" "$work/expected.png"
  # The start-up tips box or a newspaper may stand over the view.
  local matched="" round
  for round in $(seq 10); do
    for _ in $(seq 30); do
      view_matches && matched=1 && break 2
      kill -0 $game 2>/dev/null || fail "the program ended"
      sleep 0.1
    done
    clear_box "$round"
  done
  # FIRST_GAME_KEEP=DIR keeps the captures of a failed comparison.
  if [ -z "$matched" ]; then
    mkdir -p "${FIRST_GAME_KEEP:-$work}" && cp "$work/view.png" "$work/render.png" "$work/now.png" "${FIRST_GAME_KEEP:-$work}/" || true
    fail "the main view does not show the scenario at its stored view ($differ pixels differ)"
  fi
  echo "1. single play shows the sample scenario at its stored view"
}

# row_point LAYOUT LIST ROWS ROW: "X Y" of the middle of row ROW (0 the
# first) of a list of ROWS visible rows, from the list's rectangle.
row_point() {
  local x y w h
  read -r x y w h < <(layout_rect "$1" "$2")
  echo $((wx + x + w / 2)) $((wy + y + h * $4 / $3 + h / $3 / 2))
}
# requester NAME: NAME typed into the emptied name field (405) of the file
# requester, which stands at (215, 78), and ended by Enter, then its accept
# button (406) while the requester still shows.
requester() {
  local x y w h
  reach filerq.win 215 78
  read -r x y w h < <(layout_rect filerq.win 405)
  xdotool mousemove $((wx + 215 + x + 20)) $((wy + 78 + y + h / 2)) click 1
  sleep 0.3
  xdotool key ctrl+u
  xdotool type --delay 50 "$1"
  xdotool key Return
  sleep 0.3
  if showing filerq.win 215 78; then press filerq.win 406 215 78; fi
  rest_pointer
}
# saved NAME: waits for the saved game NAME to be written whole (its size
# stands still).
saved() {
  local size="" now
  for _ in $(seq 200); do
    now=$(stat -c %s "$games/$1.gm2" 2>/dev/null || true)
    [ -n "$now" ] && [ "$now" = "$size" ] && return 0
    size=$now
    sleep 0.1
  done
  fail "no saved game $1: $(ls -R "$work/home/.tarn/fvn")"
}
# save_as NAME: Ctrl+"s" and the requester save the game as NAME.
save_as() {
  rm -f "$games/$1.gm2"
  xdotool key ctrl+s
  requester "$1"
  saved "$1"
}
# runner FILE LINE...: the headless runner's lines on a saved game.
runner() {
  local file=$1
  shift
  (cd "$games" && { echo "load $file"; printf '%s\n' "$@"; } | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run -)
}

step2() {
  press mainwin.win 259
  sleep 0.5
  read -r px py < <(row_point mainwin.win 321 4 0)
  xdotool mousemove "$px" "$py" click --repeat 2 --delay 80 1
  sleep 1
  xdotool key Return
  rest_pointer
  reach mainwin.win
  save_as play0
  runner play0.gm2 books >"$work/books0.txt" || fail "play0 does not load: $(cat "$work/books0.txt")"
  grep -Eq '^company [0-9]+ .* chairman=[0-9]+ ' "$work/books0.txt" ||
    fail "no company was founded: $(cat "$work/books0.txt")"
  echo "2. the found-company row and Enter found a company"
}

# field PICTURE: the money field (267) cut from the screen.
field() {
  local x y w h
  read -r x y w h < <(layout_rect mainwin.win 267)
  grab "$work/now.png"
  convert "$work/now.png" -crop "${w}x$h+$x+$y" +repage "$1"
}
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
# field_changes_from PICTURE: waits (at most half a minute) until the money
# field differs from PICTURE.
field_changes_from() {
  for _ in $(seq 300); do
    field "$work/field_now.png"
    same_picture "$1" "$work/field_now.png" || return 0
    kill -0 $game 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  return 1
}
# drag FROM_X FROM_Y TO_X TO_Y: the left button held from one point of the
# screen to the other, the pointer moving in steps as a hand moves it.
drag() {
  local i
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  for i in $(seq 1 10); do
    xdotool mousemove $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup 1
}
# fits FILE X Y: whether the main road's station type, built by the runner
# on FILE's game, stands with its centre on cell (X, Y) (the tool builds
# there only what fits).
fits() {
  local company
  company=$(runner "$1" books | awk '/^company [0-9]+ / && !c { c = $2 } END { print c }')
  runner "$1" "CMD_BUILD company=$company x=$2 y=$3 type=8 style=-1" "days 1" stations |
    awk -v x="$2" -v y="$3" '$1 == "station" && $5 == x && $6 == y { found = 1 } END { exit !found }'
}
# station_cell FILE X Y: the cell nearest (X, Y) where a station fits.
station_cell() {
  local d i j
  for d in 0 1 2 3 4 5; do
    for i in $(seq $((-d)) $d); do
      for j in $(seq $((-d)) $d); do
        [ $((i < 0 ? -i : i)) = $d ] || [ $((j < 0 ? -j : j)) = $d ] || continue
        if fits "$1" $(($2 + i)) $(($3 + j)); then echo $(($2 + i)) $(($3 + j)); return 0; fi
      done
    done
  done
  return 1
}

step3() {
  local cells=() cell px py n
  # The station cells of the main road's script, or the nearest free ones
  # on the paused game (the towns grow).
  mapfile -t cells < <(awk '$1 == "CMD_BUILD" && / type=8 / {
      for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } print v["x"], v["y"] }' \
    "$FVN_SOURCE_DIR/tests/e2e/main_road/main_road.script")
  [ ${#cells[@]} = 2 ] || fail "the main road's script names ${#cells[@]} station cells"
  xdotool key Pause
  save_as play0
  for n in 0 1; do
    cells[$n]=$(station_cell play0.gm2 ${cells[$n]}) || fail "no station fits near ${cells[$n]}: $(runner play0.gm2 books stations)"
    read -r px py < <(map_point "$games/play0.gm2" ${cells[$n]})
    press mainwin.win 208
    # The tool previews the station where the pointer rests; the click builds it.
    xdotool mousemove $((px - 4)) "$py"
    sleep 0.3
    xdotool mousemove "$px" "$py"
    sleep 0.3
    xdotool click 1
    reach_control statndtl.win 678
    press statndtl.win 678
    rest_pointer
    reach mainwin.win
  done
  save_as play0
  for n in 0 1; do
    runner play0.gm2 stations | awk -v c="${cells[$n]}" '$1 == "station" && $5 " " $6 == c' >"$work/station$n.txt"
    [ -s "$work/station$n.txt" ] || fail "no station at ${cells[$n]}: $(runner play0.gm2 stations)"
  done
  # The entrances stay known to the next steps.
  read -r _ _ owner0 _ _ _ _ x0 y0 _ <"$work/station0.txt"
  read -r _ _ owner1 _ _ _ _ x1 y1 _ <"$work/station1.txt"
  [ "$owner0" = "$owner1" ] && [ "$owner0" != owner=0 ] || fail "the stations' owners: $owner0, $owner1"
  echo "3. 208 and clicks on ${cells[0]} and ${cells[1]} built two stations, entrances $x0,$y0 and $x1,$y1"
  read -r ax ay < <(map_point "$games/play0.gm2" "$x0" "$y0")
  read -r bx by < <(map_point "$games/play0.gm2" "$x1" "$y1")
  field "$work/field_before.png"
  press mainwin.win 206
  drag "$ax" "$ay" "$bx" "$by"
  rest_pointer
  field_changes_from "$work/field_before.png" || fail "the money field does not change after the track drag"
  echo "3. 206 and a drag from one entrance to the other lay track; the money field changes"
}

step4() {
  local trains
  press mainwin.win 212
  reach trainbuy.win 130 98
  press trainbuy.win 1705 130 98
  reach_control traindtl.win 778
  press traindtl.win 778
  rest_pointer
  reach mainwin.win
  press mainwin.win 258
  rest_pointer
  save_as play0
  trains=$(runner play0.gm2 trains | grep '^train ' || true)
  [ "$(grep -c . <<<"$trains")" = 1 ] || fail "not one train: $trains"
  # Its default schedule stops at both stations' entrances; leaving its
  # screen asked for it to be placed (the paused clock places it later).
  grep -q " stops=[0-9]*@$x0,$y0,[0-9]*@$x1,$y1 " <<<"$trains" || fail "the train's stops: $trains"
  grep -Eq ' onMap=1 | place=1 ' <<<"$trains" || fail "the train was not placed: $trains"
  echo "4. 212 and 1705 bought a train stopping at both stations; 778 placed it"
}

step8() {
  xdotool key q
  sleep 0.5
  xdotool key Return
  wait_ended $game
  trap - EXIT
  [ "$ended" = 0 ] || fail "q and Enter ended the game with status '$ended'"
  echo "8. q and Enter end the game with status 0"
}

# The end of a scenario, reached through the chat codes of single play.
# chat_code N: the code word of language text N in the sample's texts.
chat_code() {
  awk -v n="$1" '$1 == n { sub(/^[0-9]+ "/, ""); sub(/"$/, ""); print; exit }' "$FVN_SOURCE_DIR/data/texts/english.lng"
}
# chat LINE: Tab opens the chat prompt over the main screen; once its caret
# shows at the start of the chat field (4901 of "chat.win"), LINE and Enter
# send it.
chat() {
  local x y w h
  read -r x y w h < <(layout_rect chat.win 4901)
  rest_pointer
  grab "$work/now.png"
  convert "$work/now.png" -crop "8x$h+$x+$y" +repage "$work/caret_before.png"
  xdotool key Tab
  for _ in $(seq 300); do
    grab "$work/now.png"
    convert "$work/now.png" -crop "8x$h+$x+$y" +repage "$work/caret_now.png"
    same_picture "$work/caret_before.png" "$work/caret_now.png" || break
    kill -0 "$game" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  same_picture "$work/caret_before.png" "$work/caret_now.png" && fail "Tab opens no chat prompt"
  xdotool type --delay 50 "$1"
  xdotool key Return
}
# outcome_shows: the win/lose window at (198, 11) with its movie's picture
# in the movie player, where win view shows none.
outcome_shows() {
  local x y w h
  showing winlose.win 198 11 || return 1
  read -r x y w h < <(layout_rect winlose.win 4802)
  convert "$work/now.png" -crop "${w}x$h+$((198 + x))+$((11 + y))" +repage "$work/movie_now.png"
  convert "$work/winlose.win.png" -crop "${w}x$h+$x+$y" +repage "$work/movie_view.png"
  ! same_picture "$work/movie_now.png" "$work/movie_view.png"
}
# box_up: a message box stands on the screen: the middle of the top of its
# panel, as win view draws "eagled.win", is found in the centred column
# where the game places boxes; its upper part (text included) is cut into
# $work/box_now.png.
box_up() {
  local found
  grab "$work/now.png"
  convert "$work/now.png" -crop 489x768+243+0 +repage "$work/column.png"
  found=$(compare -metric AE -subimage-search "$work/column.png" "$work/box_top.png" null: 2>&1 || true)
  [ "${found%% *}" = 0 ] || return 1
  found=${found##*,}
  convert "$work/now.png" -crop "489x200+243+$((found - 4))" +repage "$work/box_now.png"
}
# until_box WHAT [PICTURE]: waits for a box (another than the one PICTURE
# shows) and keeps its picture in $work/box_last.png.
until_box() {
  for _ in $(seq 300); do
    if box_up && { [ -z "${2:-}" ] || ! same_picture "$work/box_now.png" "$2"; }; then
      cp "$work/box_now.png" "$work/box_last.png"
      return 0
    fi
    kill -0 "$game" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "no box comes: $1"
}
# framed_row R: row R (0 the first) of the high-score window's scenario
# table stands in the highlight frame: the frame's top line, 1004 pixels
# from x 10, is all one colour, green well above red and blue.
framed_row() {
  local y=$((480 + 30 * $1 - 3)) r g b
  grab "$work/now.png"
  convert "$work/now.png" -crop "1004x1+10+$y" +repage "$work/frame_line.png"
  [ "$(convert "$work/frame_line.png" -format %k info:)" = 1 ] || return 1
  read -r r g b < <(convert "$work/frame_line.png" -format '%[fx:int(255*p{0,0}.r)] %[fx:int(255*p{0,0}.g)] %[fx:int(255*p{0,0}.b)]' info:)
  [ "$g" -gt 200 ] && [ "$r" -lt 180 ] && [ "$b" -lt 180 ]
}
scores_file="$work/home/.tarn/fvn/hiscore.dat"

# 9. Tab, the code word of text 2722 and Enter win the game: the win window
#    at (198, 11) with its movie; 4801, then Esc (103) on the play-on
#    question, "Tester" for the high score, the table with Tester's row
#    framed; a key gives the setup screen, and the preferences folder's
#    "hiscore.dat" holds Tester's level-3 result.
step9() {
  local word place
  word=$(chat_code 2722)
  [ -n "$word" ] || fail "no code word 2722 in the sample's texts"
  chat "$word"
  until_true "the win window" outcome_shows
  press winlose.win 4801 198 11
  until_box "the play-on question"
  cp "$work/box_last.png" "$work/box_question.png"
  xdotool key Escape
  # The name box follows with the local player's name in its field.
  until_box "the name box" "$work/box_question.png"
  xdotool key ctrl+u
  xdotool type --delay 50 Tester
  xdotool key Return
  "$FVNTOOL_BIN" hiscore list "$scores_file" >"$work/scores.txt" || fail "hiscore list: $(cat "$work/scores.txt")"
  place=$(awk '$1 == "scenarios" { s = 1; next } $1 == "campaigns" { s = 0 } s && $2 == "\"Tester\"" { print $1; exit }' "$work/scores.txt")
  [ -n "$place" ] || fail "no Tester in the scenario table: $(cat "$work/scores.txt")"
  grep -q "^$place \"Tester\" .* f=2 " "$work/scores.txt" || fail "Tester's row is not a level-3 win: $(cat "$work/scores.txt")"
  until_true "Tester's framed row" framed_row $((place - 1))
  xdotool key space
  reach setup.win
  echo "9. $word won the game: the win window, 4801, Esc, Tester's row $place framed, the setup screen"
}

# 10. A second game: the code word of text 2726 loses it; 4801 and Enter
#     (102) on the play-on question play on; the game saved through the file
#     options (215, 502, a name, 406) holds the handled loss, and loaded
#     again (215, 501) opens no outcome window.
step10() {
  local word
  press setup.win 3135
  press setup.win 3158
  sleep 0.5
  press setup.win 3130
  rest_pointer
  reach mainwin.win
  word=$(chat_code 2726)
  [ -n "$word" ] || fail "no code word 2726 in the sample's texts"
  chat "$word"
  until_true "the lose window" outcome_shows
  press winlose.win 4801 198 11
  until_box "the play-on question"
  xdotool key Return
  rest_pointer
  reach mainwin.win
  rm -f "$games/lost0.gm2"
  press mainwin.win 215
  reach fileopt.win $((512 - 228)) $((384 - 324))
  press fileopt.win 502 $((512 - 228)) $((384 - 324))
  requester lost0
  saved lost0
  runner lost0.gm2 outcome >"$work/outcome.txt" || fail "lost0 does not load: $(cat "$work/outcome.txt")"
  grep -q '^outcome level=4 handled=1 ' "$work/outcome.txt" || fail "the saved outcome: $(cat "$work/outcome.txt")"
  press mainwin.win 215
  reach fileopt.win $((512 - 228)) $((384 - 324))
  press fileopt.win 501 $((512 - 228)) $((384 - 324))
  requester lost0
  reach mainwin.win
  # The loaded game runs on the main screen without the window: a few
  # captures of the running game show none.
  for _ in $(seq 20); do
    ! showing winlose.win 198 11 || fail "the loaded game opened the outcome window"
    kill -0 "$game" 2>/dev/null || fail "the program ended"
  done
  echo "10. $word lost the game, played on; saved and loaded, it opens no outcome window"
}

# dialog_view LAYOUT: layout_view of a dialog's layout, cut to its window.
dialog_view() {
  local size
  layout_view "$1"
  size=$("$FVNTOOL_BIN" win show "$work/sample/data/fvn.pk2" "$1" | awk '$1 == "width" && !size { size = $2 "x" $4 } END { print size }')
  convert "$work/$1.png" -crop "$size+0+0" +repage "$work/$1.png"
}
layout_view setup.win
layout_view mainwin.win
layout_view statndtl.win
layout_view traindtl.win
dialog_view filerq.win
dialog_view trainbuy.win
dialog_view winlose.win
dialog_view fileopt.win
# The top of a message box's panel, the middle of its first 24 rows.
layout_view eagled.win
convert "$work/eagled.win.png" -crop 489x24+0+4 +repage "$work/box_top.png"
for step in $STEPS; do "step$step"; done
echo "first game: ok"
EOS
export work FIRST_GAME_KEEP FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN FVN_SOURCE_DIR
STEPS="1 2 3 4 8" "$FVN_SOURCE_DIR/tests/support/with_xvfb.sh" --depth 24 bash "$work/run.sh"
