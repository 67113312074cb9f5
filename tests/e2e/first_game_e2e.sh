#!/usr/bin/env bash
# A first game on the real program and display, on a copy of the sample data
# set with an empty HOME, driven by xdotool as a person drives it. No screen
# position is typed in: a control's point is the game window's position plus
# its rectangle from "fvntool win show" of the pack; a screen is known by
# comparing the capture with "fvntool win view" of its layout outside the
# control rectangles (a dialog that may stand inside the main view by a
# control of its own). Each press, key and drag is made once and the state
# it should bring is waited for; a notice or the newspaper that the running
# game puts up is closed when it is seen. Every wait is bounded in seconds
# and fails saying what did not come.
# FIRST_GAME_STEPS names the steps to run: by default 1 to 8.
# Steps:
# 1. a key ends the intro, the splash ends by itself, Enter closes the
#    welcome hint; 3135, 3158 and 3130 on the setup screen start single
#    play: the main view equals "fvntool render" of the game (saved with
#    Ctrl+"s" on the paused game: the scenario's start places houses and
#    industries at random) at the sample scenario's stored view and the
#    preferences file's detail preset within 2 % of its pixels;
# 2. on the paused game, the companies' tab (259), a double click on the
#    found-company row of list 321 and Enter found a company: saved with
#    Ctrl+"s" as "play0" through the file requester, the runner's books
#    show it;
# 3. on the paused game, 208 and a click on each station cell of the main
#    road's script (or the nearest cell where the runner finds that a
#    station fits, near that cell or near the middle of its town's houses:
#    the towns grow differently in each game; the two stations must trade,
#    one having passengers waiting that the other demands) build two
#    stations, each screen left with 678; saved as "play0", the runner's
#    stations show both; 206 and a drag from one entrance to the other lay
#    track, released once the status line says "release to build", and the
#    money field changes (the pair of cells, and the way of the drag, are
#    those where the runner finds that the tool's route costs no more than
#    the company's cash);
# 4. 212 and 1705 in the buy train window buy a train (its screen shows),
#    778 leaves the screen and places it, 258 shows the trains; saved as
#    "play0", the runner's trains show it with a stop at each entrance and
#    its placing asked for;
# 5. 214, the year-end report's "not shown" (34975) on the game options'
#    tab (the preferences file holds it) and OK (34901); a press at the top
#    of the speed slider (352) runs the game until the info panel shows a
#    delivery report with its revenue line (text 133) and cargo (not the
#    empty arrival's text 110), at most five minutes;
# 6. paused (the speed knob at 0), 215, 502, "play1" and the requester save
#    the game: the runner's books, stations, trains and income show one
#    company chaired by the game's one player, two stations of it, one
#    placed train with a current stop and revenue above 0; the money field
#    (267) is kept;
# 7. after a game month more (the date field shows another month), Ctrl+"l"
#    and the row of "play1" in the requester load it: the money field shows
#    what it showed at the save; 258, a click on the train's row and one on
#    the panel's small view (254) put the main view over the train; at full
#    speed, the right button pressed on a point of the track, six cells
#    from a station, as soon as the train's first car comes over it (as the last frame drew
#    it) shows the pop-up of a car of the train: the name of its engine
#    model (the runner's trains, "fvntool tables engines") or another car's
#    title (the train may run on before the press is taken); at most three
#    presses, each checked: a miss after them fails the run with the point,
#    the frames and the pop-ups;
# 8. on the paused game, "q" and Enter on its question end the game with
#    status 0.
# Along the way the run takes the pictures of the first-game guide
# (docs/first-game.md): guide_shot and guide_pictures below.
# The map tool buttons must latch (a click that leaves such a button dark
# drops the tool): the layout says so before any step.
. "$(dirname "$0")/e2e_lib.sh"
opening FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN

unlatched=$("$FVNTOOL_BIN" win show "$work/sample/data/fvn.pk2" mainwin.win | awk '
  /^control / { if (tool && !latching) printf "%s ", id; id = $3; tool = $2 == "Button" && (id >= 201 && id <= 209 || id == 221); latching = 0; next }
  / latching 1/ { latching = 1 }
  END { if (tool && !latching) printf "%s ", id }')
[ -z "$unlatched" ] || fail "the map tool buttons $unlatched of mainwin.win do not latch"

cat >"$work/run.sh" <<'EOS'
games="$work/home/.tarn/fvn/games"
# FIRST_GAME_KEEP=DIR keeps the last capture and the saved games of a failed
# step.
fail() {
  echo "FAIL: $*"
  for f in out.txt err.txt; do [ -f "$work/$f" ] && cat "$work/$f"; done
  # A step may name what else tells why it failed (once: the telling may fail too).
  if [ -n "${fail_detail:-}" ]; then
    local detail=$fail_detail
    fail_detail=
    echo "what the game held:"
    $detail || true
  fi
  [ -z "${FIRST_GAME_KEEP:-}" ] || { mkdir -p "$FIRST_GAME_KEEP" && cp "$work"/*.png "$games"/*.gm2 "$FIRST_GAME_KEEP/" 2>/dev/null; } || true
  exit 1
}
# guide_shot NAME: the screen as the first-game guide (docs/first-game.md)
# shows it, kept as $work/guide/NAME.png.
guide_shot() { mkdir -p "$work/guide" && grab "$work/guide/$1.png"; }
# guide_pictures: every picture that the guide or the README's top shows
# from docs/first-game/ is one this run made, and is in the clone; with
# FVN_GUIDE_PICTURES=DIR the run's pictures are written there
# (tools/scripts/guide_pictures.sh makes the guide's pictures anew).
guide_pictures() {
  local name missing="" absent=""
  for name in $(cat "$FVN_SOURCE_DIR/docs/first-game.md" "$FVN_SOURCE_DIR/README.md" |
    grep -o 'first-game/[a-z0-9-]*\.png' | sed 's|^first-game/||' | sort -u); do
    [ -f "$work/guide/$name" ] || missing+=" $name"
    [ -f "$FVN_SOURCE_DIR/docs/first-game/$name" ] || absent+=" $name"
  done
  [ -z "$missing" ] || fail "the guide shows pictures that the first game does not make:$missing"
  if [ -n "${FVN_GUIDE_PICTURES:-}" ]; then
    mkdir -p "$FVN_GUIDE_PICTURES"
    for name in "$work"/guide/*.png; do convert "$name" -strip "$FVN_GUIDE_PICTURES/${name##*/}"; done
    echo "   the guide's pictures are in $FVN_GUIDE_PICTURES"
    return 0
  fi
  [ -z "$absent" ] || fail "the guide's pictures are not in docs/first-game:$absent"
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
# showing LAYOUT [X Y]: the capture is the layout outside its controls; a
# dialog's layout placed at (X, Y) is compared within its own window.
showing() {
  local masks
  grab "$work/now.png"
  if [ $# = 3 ]; then
    layout_masks "$1"
    equal_pictures "$work/$1.png" "${masks[@]}" -- "$work/now.png" -crop "$(dialog_size "$1")+$2+$3" +repage "${masks[@]}"
  else
    same_outside "$1" "$work/$1.png" "$work/now.png"
  fi
}
# alive: fails when the game has ended.
alive() { kill -0 "$game" 2>/dev/null || fail "the program ended"; }
# until_true WHAT CHECK ARG...: waits (at most two minutes) for the check;
# fails saying WHAT did not come.
until_true() {
  local what=$1 limit=$((SECONDS + 120))
  shift
  until "$@"; do
    alive
    [ $SECONDS -lt $limit ] || fail "$what does not come"
    sleep 0.2
  done
}
# act_then WHAT ACTION CHECK...: the command line ACTION once, then the wait
# for the check that it should bring (until_true).
act_then() {
  local what=$1 action=$2
  shift 2
  $action
  until_true "$what" "$@"
}
# press_shows LAYOUT ID SHOWN: a press on control ID of the layout, then the
# wait until the rectangle of control SHOWN, which the press should show,
# differs from before the press.
press_shows() {
  local x y w h
  read -r x y w h < <(layout_rect "$1" "$3")
  [ -n "$w" ] || fail "no control $3 in $1"
  grab_box "$x" "$y" "$w" "$h" "$work/unpressed.png"
  press "$1" "$2"
  until_true "control $3 after the press on $2" box_differs "$x" "$y" "$w" "$h" "$work/unpressed.png"
}
# box_differs X Y W H PICTURE: that box of the screen differs from PICTURE.
box_differs() {
  grab_box "$1" "$2" "$3" "$4" "$work/box_again.png"
  ! alike "$5" "$work/box_again.png"
}
# close_seen_box: when the running game has put a box over the main screen
# (a notice, the tip of the day: a message box, closed with Enter; the
# newspaper, over the whole screen, closed with Esc), it is closed and the
# main screen waited for; false when no box stands there.
close_seen_box() {
  local key
  if box_up; then
    key=Return
  elif showing mainwin.win; then
    return 1
  else
    # A screen being drawn is looked at again a second later.
    sleep 1
    if box_up; then key=Return; elif showing mainwin.win; then return 1; else key=Escape; fi
  fi
  xdotool key "$key"
  until_true "the main screen after the box was closed with $key" bare_main
}
# bare_main: the main screen with no message box over it.
bare_main() { showing mainwin.win && ! box_up; }
# reach LAYOUT [X Y]: waits for the layout (a dialog's at (X, Y)).
reach() { until_true "the screen of $1" showing "$@"; }
# showing_control LAYOUT ID [X Y]: the capture shows the control as the
# layout's view draws it, a dialog's layout placed at (X, Y), and the main
# screen is gone (a screen that draws over its whole background, or a
# dialog that may stand inside the main view, is known by a control of its
# own).
showing_control() {
  local x y w h
  read -r x y w h < <(layout_rect "$1" "$2")
  grab "$work/now.png"
  equal_pictures "$work/now.png" -crop "${w}x$h+$((${3:-0} + x))+$((${4:-0} + y))" +repage -- \
    "$work/$1.png" -crop "${w}x$h+$x+$y" +repage &&
    ! same_outside mainwin.win "$work/mainwin.win.png" "$work/now.png"
}
reach_control() { until_true "the screen of $1" showing_control "$@"; }
# title_shows: the setup screen's title band as win view draws it.
title_shows() {
  grab "$work/now.png"
  alike "$work/now.png" "$work/setup.win.png" -crop 580x66+0+0 +repage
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
  for _ in $(seq 12); do
    sleep 0.25
    grab "$work/later.png"
    alike "$work/now.png" "$work/later.png" -crop "${w}x${h}+$x+$y" +repage || break
  done
  [ -f "$work/expected_full.png" ] ||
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
# view_of FILE: the view a saved game or scenario stores ("fvntool world info").
view_of() { "$FVNTOOL_BIN" world info "$1" | grep '^view '; }
# render_view FILE ARG...: "fvntool render" of the saved game or scenario at
# the view it stores, the size of the main view and the game's detail preset,
# into $work/render.pcx; its lines (those of --cell) into $work/cells.txt.
render_view() {
  local file=$1 x y w h zoom rotation origin
  shift
  read -r x y w h < <(layout_rect mainwin.win 253)
  read -r _ _ zoom _ rotation _ origin < <(view_of "$file")
  FVN_DATA="$work/sample" "$FVNTOOL_BIN" render --world "$file" "$work/render.pcx" --zoom "$zoom" \
    --rotation "$rotation" --origin "$origin" --size "${w}x$h" --detail "$detail" "$@" >"$work/cells.txt" ||
    fail "no render of $file: $(cat "$work/cells.txt")"
}

# map_points FILE X,Y...: for each cell, "X Y" on the X screen of its
# ground centre in the main view showing the view that FILE stores (one
# render for them all).
map_points() {
  local file=$1 x y w h px py cell cells=()
  shift
  for cell in "$@"; do cells+=(--cell "$cell"); done
  render_view "$file" "${cells[@]}"
  read -r x y w h < <(layout_rect mainwin.win 253)
  for cell in "$@"; do
    px="" py=""
    IFS=, read -r px py < <(awk -v c="$cell" '$1 == "cell" && $2 == c { print $4 }' "$work/cells.txt") || true
    [ -n "$py" ] || fail "the render places no cell $cell: $(cat "$work/cells.txt")"
    echo $((wx + x + px)) $((wy + y + py))
  done
}

# intro_shows: the intro plays: the middle of the screen shows a picture
# with black around it.
intro_shows() { [ "$(brightest 192 144 640 480)" -gt 0 ] && black_around; }
# start_single_play: on the setup screen, single play (3135), its new game
# (3158) and Start (3130), each waited for. (The welcome hint took the
# place of the tip of the day: no box comes over the game's start.)
start_single_play() {
  press_shows setup.win 3135 3158
  press_shows setup.win 3158 3130
  guide_shot setup
  press setup.win 3130
  rest_pointer
  reach mainwin.win
}

step1() {
  mkdir -p "$work/home"
  HOME="$work/home" FVN_DATA="$work/sample" "$FVN_BIN" --windowed >"$work/out.txt" 2>"$work/err.txt" &
  game=$!
  trap 'kill -9 $game 2>/dev/null || true' EXIT
  wait_for_window $game
  xdotool mousemove $((wx + 5)) $((wy + 5))
  # The intro plays in the middle of the black screen; a key ends it, and
  # the splash that follows goes by itself. Then the setup screen's title
  # band shows (the welcome hint that follows stands below it).
  until_true "the intro" intro_shows
  xdotool key space
  until_true "the setup screen's title after a key ended the intro" title_shows
  # The welcome hint comes over the setup screen; Enter closes it.
  limit=$((SECONDS + 60))
  until title_shows && ! same_outside setup.win "$work/setup.win.png" "$work/now.png"; do
    alive
    [ $SECONDS -lt $limit ] || fail "no welcome hint came over the setup screen"
    sleep 0.2
  done
  xdotool key Return
  reach setup.win
  start_single_play
  detail=$(detail_preset)
  # The scenario's start places houses and industries at random, and the
  # towns grow: the view is compared with a render of the game itself,
  # saved just before on the paused game, whose stored view is the
  # scenario's. The game runs on for the comparison, so that the water's
  # waves move and are left out. A comparison that fails (a town that grew)
  # is made again on a new save.
  local limit=$((SECONDS + 300))
  while :; do
    pause_game
    save_as play0
    resume_game
    [ "$(view_of "$games/play0.gm2")" = "$(view_of "$work/sample/maps/Green Valley.mp2")" ] ||
      fail "single play opens at $(view_of "$games/play0.gm2"), not at the scenario's $(view_of "$work/sample/maps/Green Valley.mp2")"
    render_view "$games/play0.gm2"
    convert "$work/render.pcx" "$work/expected.png"
    rm -f "$work/expected_full.png"
    view_matches && break
    alive
    if [ $SECONDS -ge $limit ]; then
      # FIRST_GAME_KEEP=DIR keeps the captures of a failed comparison.
      mkdir -p "${FIRST_GAME_KEEP:-$work}" && cp "$work/view.png" "$work/render.png" "$work/now.png" "${FIRST_GAME_KEEP:-$work}/" || true
      fail "the main view does not show the scenario at its stored view ($differ pixels differ)"
    fi
  done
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
# requester, which stands at (215, 78), and ended by Enter (which keeps the
# requester), then its accept button (406); the requester is waited for to
# close.
requester() {
  local x y w h
  reach filerq.win 215 78
  read -r x y w h < <(layout_rect filerq.win 405)
  xdotool mousemove $((wx + 215 + x + 20)) $((wy + 78 + y + h / 2)) click 1
  xdotool key ctrl+u
  xdotool type --delay 50 "$1"
  # The step that saves for the guide names its picture.
  [ -z "${requester_shot:-}" ] || { sleep 0.5; guide_shot "$requester_shot"; requester_shot=; }
  xdotool key Return
  press filerq.win 406 215 78
  rest_pointer
  until_true "the file requester to close after its accept button" requester_gone
}
requester_gone() { ! showing filerq.win 215 78; }
# load_listed NAME: in the file requester of a load (at (215, 78)), whose
# name field takes no typing, a click on the row of the saved game NAME (its
# place in the list as "fvntool files" lists the load kind, 1; rows 20
# high, from 4 below the list's top), then its accept button (406); the
# requester is waited for to close.
load_listed() {
  local row x y w h
  reach filerq.win 215 78
  row=$(HOME="$work/home" FVN_DATA="$work/sample" "$FVNTOOL_BIN" files 1 2>/dev/null |
    awk -v t="title=\"$1\"" 'index($0, t) { print NR - 1; exit }')
  [ -n "$row" ] || fail "the load requester lists no $1"
  read -r x y w h < <(layout_rect filerq.win 401)
  xdotool mousemove $((wx + 215 + x + w / 2)) $((wy + 78 + y + 4 + row * 20 + 10)) click 1
  press filerq.win 406 215 78
  rest_pointer
  until_true "the load requester to close after a click on the row of $1 and its accept button" requester_gone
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
  act_then "the save requester after Ctrl+s" "xdotool key ctrl+s" showing filerq.win 215 78
  requester "$1"
  saved "$1"
}
# runner FILE LINE...: the headless runner's lines on a saved game.
runner() {
  local file=$1
  shift
  (cd "$games" && { echo "load $file"; printf '%s\n' "$@"; } | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run -)
}

# founding_shows: the founding dialog stands over the screen: a message
# box whose upper part holds the dialog's title (text 146).
founding_shows() { box_up && shows_ink "$work/box_now.png" founding; }
# found_company: on the paused game, the companies' tab (259) shows the
# list (321; a new game already shows it), a double click on its
# found-company row opens the founding dialog, and Enter founds the
# company.
found_company() {
  local px py
  pause_game
  press mainwin.win 259
  read -r px py < <(row_point mainwin.win 321 4 0)
  xdotool mousemove "$px" "$py" click --repeat 2 --delay 80 1
  rest_pointer
  until_true "the founding dialog after a double click on the found-company row" founding_shows
  # The guide shows the dialog without the pause message, which leaves by itself.
  until_true "the pause message to go" centre_message_gone
  guide_shot found-company
  xdotool key Return
  until_true "the main screen after Enter on the founding dialog" bare_main
}
# chaired_company: the saved "play0" holds a company chaired by a player
# (single play has one, the human; the runner's books).
chaired_company() {
  runner play0.gm2 books >"$work/books0.txt" || fail "play0 does not load: $(cat "$work/books0.txt")"
  awk '$1 == "player" { p[$2] = 1 } $1 == "company" { for (i = 3; i <= NF; i++) if ($i ~ /^chairman=/) c[substr($i, 10)] = 1 }
    END { for (k in c) if (k in p) exit 0; exit 1 }' "$work/books0.txt"
}

step2() {
  found_company
  save_as play0
  chaired_company || fail "no company was founded: $(cat "$work/books0.txt")"
  echo "2. the found-company row and Enter found a company"
}

# field PICTURE: the money field (267) cut from the screen.
field() {
  local x y w h
  read -r x y w h < <(layout_rect mainwin.win 267)
  grab_box "$x" "$y" "$w" "$h" "$1"
}
# field_changes_from PICTURE: waits (at most a minute) until the money
# field differs from PICTURE.
field_changes_from() {
  local limit=$((SECONDS + 60))
  while [ $SECONDS -lt $limit ]; do
    field "$work/field_now.png"
    alike "$1" "$work/field_now.png" || return 0
    alive
    sleep 0.2
  done
  return 1
}
# drag FROM_X FROM_Y TO_X TO_Y: the left button held from one point of the
# screen to the other, the pointer moving in steps as a hand moves it, and
# released once the status line (357) says "release to build" (text 225):
# the route is found and paid for. A status text holds for two seconds, so
# each look follows a move of the pointer by two pixels, which keeps it on
# the end's cell but changes the cell's sector under it and so previews the
# route again. (A move off the cell could leave a preview to another cell,
# or none, when the release comes right behind the move back, whose preview
# the game skips while more input waits.)
drag() {
  local i x y w h
  xdotool mousemove "$1" "$2"
  xdotool mousedown 1
  for i in $(seq 1 10); do
    xdotool mousemove $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
    sleep 0.1
  done
  read -r x y w h < <(layout_rect mainwin.win 357)
  for i in $(seq 100); do
    xdotool mousemove $(($3 + 2)) "$4" mousemove "$3" "$4"
    status_holds "$x" "$y" "$w" "$h" release && break
    alive
  done
  status_holds "$x" "$y" "$w" "$h" release || fail "the status line does not say 'release to build' at the drag's end"
  xdotool mouseup 1
}
# first_company: the first company of the books read after the founding.
first_company() { awk '/^company [0-9]+ / && !c { c = $2 } END { print c }' "$work/books0.txt"; }
# station_cells FILE X Y N: up to N cells nearest (X, Y) where the main
# road's station type, built by the runner with its centre there, stands
# (the tool builds only what fits), nearest first; one run of the runner,
# the game loaded anew for each cell tried.
station_cells() {
  local d i j tried=()
  for d in 0 1 2 3 4 5; do
    for i in $(seq $((-d)) $d); do
      for j in $(seq $((-d)) $d); do
        [ $((i < 0 ? -i : i)) = $d ] || [ $((j < 0 ? -j : j)) = $d ] || continue
        tried+=("$(($2 + i)) $(($3 + j))")
      done
    done
  done
  local company lines=() cell
  company=$(first_company)
  # Each cell's lines end by loading the game again for the next.
  for cell in "${tried[@]}"; do
    lines+=("CMD_BUILD company=$company x=${cell% *} y=${cell#* } type=8 style=-1" "days 1" stations "load $1")
  done
  runner "$1" "${lines[@]}" |
    awk -v want="$4" -v cells="$(printf '%s;' "${tried[@]}")" -v owner="owner=$company" '
      BEGIN { n = split(cells, c, ";") }
      $1 == "loaded" { k++; next }
      $1 == "station" && $3 == owner && $5 " " $6 == c[k] && !seen[k]++ && found < want { print c[k]; found++ }
      END { exit !found }'
}
# town_centre FILE X Y: the middle cell of the houses of the town whose
# house stands nearest (X, Y) ("fvntool world" info; the scenario's start
# places a town's houses at random, now and then away from the main
# road's cells).
town_centre() {
  runner "$1" info | awk -v x="$2" -v y="$3" '
    $1 == "building" && $4 == "kind" && ($5 == 18 || $5 == 39) && $6 == "at" {
      n++; hx[n] = $7; hy[n] = $8
      for (i = 9; i < NF; i++) if ($i == "city") town[n] = $(i + 1)
      d = (hx[n] - x) ^ 2 + (hy[n] - y) ^ 2
      if (best == "" || d < best) { best = d; near = town[n] } }
    END {
      for (i = 1; i <= n; i++) if (town[i] == near) { sx += hx[i]; sy += hy[i]; m++ }
      if (m) printf "%d %d\n", sx / m + 0.5, sy / m + 0.5 }'
}
# on_view FILE X,Y...: the cells (as "X Y") whose ground centre lies well
# inside the main view showing the view that FILE stores.
on_view() {
  local file=$1 cell cells=() x y w h
  shift
  for cell in "$@"; do cells+=(--cell "$cell"); done
  render_view "$file" "${cells[@]}"
  read -r x y w h < <(layout_rect mainwin.win 253)
  awk -v w="$w" -v h="$h" '$1 == "cell" && $3 == "at" {
      split($4, p, ","); if (p[1] >= 24 && p[1] < w - 24 && p[2] >= 24 && p[2] < h - 24) { sub(",", " ", $2); print $2 } }' \
    "$work/cells.txt"
}
# drag_pays FILE X0 Y0 X1 Y1 [LINE...]: after the runner's LINEs on FILE's
# game, the track tool's drag from cell (X0, Y0) to (X1, Y1) finds a route
# that the first company can pay for. The drag previews the route with the
# tool's first settings (double track, grade 1) and lays nothing when the
# previewed cost is above the company's cash; the route search prices no
# water, so between some pairs it bridges a lake at a cost the company
# cannot meet.
drag_pays() {
  local file=$1 company from=("$2" "$3") to=("$4" "$5")
  company=$(first_company)
  shift 5
  runner "$file" "$@" books "lay ${from[*]} ${to[*]} preview double company $company" |
    awk -v c="$company" '
      $1 == "company" { mine = $2 == c; next }
      mine && / cash=/ { for (i = 1; i <= NF; i++) if ($i ~ /^cash=/) cash = substr($i, 6) + 0; mine = 0 }
      $1 == "lay" { found = $2 == "found=1"; cost = substr($3, 6) + 0 }
      END { exit !(found && cash != "" && cost <= cash) }'
}
# joins FILE X0 Y0 X1 Y1: stations built by the runner on those two cells of
# FILE's game trade (one has passengers waiting, cargo 0, which the other
# demands: the train that step 4 buys has the first year's consist of
# passenger cars, and without such a pair no delivery ever comes) and can
# be joined by the track tool's drag from one's entrance to the other's,
# either way (the scenario's towns and land differ from game to game).
joins() {
  local company ends
  company=$(first_company)
  local build=("CMD_BUILD company=$company x=$2 y=$3 type=8 style=-1" "CMD_BUILD company=$company x=$4 y=$5 type=8 style=-1")
  # A week: the few houses in a station's reach may make no passenger in a day.
  ends=$(runner "$1" "${build[@]}" "days 7" stations | awk -v a="$2 $3" -v b="$4 $5" '
      function note(end,   i, kv) {
        for (i = 11; i <= NF; i++) if ($i ~ /^cargo0:waiting=/) {
          split($i, kv, /[:=,]/)
          if (kv[3] > 0) waits[end, kv[1]] = 1
          if (kv[5] > 0) wants[end, kv[1]] = 1
        }
      }
      $1 == "station" && $5 " " $6 == a { e0 = $8 " " $9; note(0) }
      $1 == "station" && $5 " " $6 == b { e1 = $8 " " $9; note(1) }
      END {
        for (k in waits) { split(k, p, SUBSEP); if ((1 - p[1], p[2]) in wants) trade = 1 }
        if (e0 != "" && e1 != "" && trade) print e0, e1 }')
  [ -n "$ends" ] || return 1
  # Either way will do: the drag later takes the way the company can pay for.
  local a0 a1 b0 b1
  read -r a0 a1 b0 b1 <<<"$ends"
  drag_pays "$1" "$a0" "$a1" "$b0" "$b1" "${build[@]}" "days 1" ||
    drag_pays "$1" "$b0" "$b1" "$a0" "$a1" "${build[@]}" "days 1"
}

step3() {
  local cells=() points=() px py n
  # The station cells of the main road's script, or the nearest free ones
  # on the paused game (the towns grow).
  mapfile -t cells < <(awk '$1 == "CMD_BUILD" && / type=8 / {
      for (i = 2; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } print v["x"], v["y"] }' \
    "$FVN_SOURCE_DIR/tests/e2e/main_road/main_road.script")
  [ ${#cells[@]} = 2 ] || fail "the main road's script names ${#cells[@]} station cells"
  pause_game
  save_as play0
  # Then those nearest the middle of each town's houses, which the start
  # places at random: a station needs houses in its reach to trade. Only
  # cells the main view shows can be clicked, and the nearest may all lie
  # off it or trade nothing, so more are taken there.
  local near0=() near1=() a b pair= n found centre
  for n in 0 1; do
    centre=$(town_centre play0.gm2 ${cells[$n]})
    # shellcheck disable=SC2086
    found=$({ station_cells play0.gm2 ${cells[$n]} 3
      [ -z "$centre" ] || station_cells play0.gm2 $centre 6; } | awk '!seen[$0]++' | tr ' ' ,)
    # shellcheck disable=SC2086
    [ -z "$found" ] || found=$(on_view "$games/play0.gm2" $found)
    if [ $n = 0 ]; then mapfile -t near0 <<<"$found"; else mapfile -t near1 <<<"$found"; fi
  done
  [ -n "${near0[0]}" ] && [ -n "${near1[0]}" ] || fail "no station fits near ${cells[*]}: $(runner play0.gm2 books stations)"
  for a in "${near0[@]}"; do
    for b in "${near1[@]}"; do
      if joins play0.gm2 $a $b; then pair="$a|$b"; break 2; fi
    done
  done
  [ -n "$pair" ] || fail "no stations near ${cells[0]} and ${cells[1]} trade and are joined by track (tried ${near0[*]} and ${near1[*]}): $(runner play0.gm2 info)"
  cells=("${pair%|*}" "${pair#*|}")
  mapfile -t points < <(map_points "$games/play0.gm2" "${cells[0]/ /,}" "${cells[1]/ /,}")
  [ ${#points[@]} = 2 ] || fail "the station cells have no points on the screen"
  for n in 0 1; do
    read -r px py <<<"${points[$n]}"
    press mainwin.win 208
    # The tool previews the station where the pointer rests; the click builds it.
    xdotool mousemove $((px - 4)) "$py"
    sleep 0.3
    xdotool mousemove "$px" "$py"
    sleep 0.3
    [ $n = 1 ] || { sleep 0.5; guide_shot station-preview; }
    xdotool click 1
    reach_control statndtl.win 678
    press statndtl.win 678
    rest_pointer
    reach mainwin.win
  done
  save_as play0
  runner play0.gm2 stations >"$work/stations0.txt"
  for n in 0 1; do
    awk -v c="${cells[$n]}" '$1 == "station" && $5 " " $6 == c' "$work/stations0.txt" >"$work/station$n.txt"
    [ -s "$work/station$n.txt" ] || fail "no station at ${cells[$n]}: $(cat "$work/stations0.txt")"
  done
  # The entrances stay known to the next steps.
  read -r _ _ owner0 _ _ _ _ x0 y0 _ <"$work/station0.txt"
  read -r _ _ owner1 _ _ _ _ x1 y1 _ <"$work/station1.txt"
  [ "$owner0" = "$owner1" ] && [ "$owner0" != owner=0 ] || fail "the stations' owners: $owner0, $owner1"
  echo "3. 208 and clicks on ${cells[0]} and ${cells[1]} built two stations, entrances $x0,$y0 and $x1,$y1"
  # The stations the tool built may face otherwise than the runner's: the
  # drag goes the way the company can pay for on the game itself.
  local ends=("$x0,$y0" "$x1,$y1")
  if ! drag_pays play0.gm2 "$x0" "$y0" "$x1" "$y1"; then
    drag_pays play0.gm2 "$x1" "$y1" "$x0" "$y0" || fail "the track tool's drag joins the entrances in neither direction: $(
      runner play0.gm2 books "lay $x0 $y0 $x1 $y1 preview double company $(first_company)" \
        "lay $x1 $y1 $x0 $y0 preview double company $(first_company)" | grep -E '^lay|cash=' | tr '\n' ' ')"
    ends=("$x1,$y1" "$x0,$y0")
  fi
  mapfile -t points < <(map_points "$games/play0.gm2" "${ends[@]}")
  [ ${#points[@]} = 2 ] || fail "the entrances have no points on the screen"
  read -r ax ay <<<"${points[0]}"
  read -r bx by <<<"${points[1]}"
  # On the paused game: the tool, then the drag, released once the status
  # line says that it will build; the money field pays for the track.
  field "$work/field_before.png"
  press mainwin.win 206
  # The track tool marks the entrances, and the status line names the cell under the pointer.
  xdotool mousemove "$ax" "$ay"
  sleep 1
  guide_shot track-tool
  drag "$ax" "$ay" "$bx" "$by"
  rest_pointer
  field_changes_from "$work/field_before.png" || fail "the money field does not change after the track drag"
  sleep 0.5
  guide_shot track-laid
  echo "3. 206 and a drag from ${ends[0]} to ${ends[1]} lays track; the money field changes"
}

step4() {
  local trains
  press mainwin.win 212
  reach trainbuy.win 130 98
  guide_shot buy-train
  press trainbuy.win 1705 130 98
  reach_control traindtl.win 778
  guide_shot train-screen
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

# full_speed: a box the running game put up closed, then a press at the
# top of the speed slider (352), which asks for the fastest speed, 10; the
# knob is waited for there.
full_speed() {
  local x y w h
  close_seen_box || true
  read -r x y w h < <(layout_rect mainwin.win 352)
  xdotool mousemove $((wx + x + w / 2)) $((wy + y)) click 1
  rest_pointer
  until_true "the speed knob at 10 after the press on the slider's top" knob_at 10
}
# pause_game: unless the knob stands at 0, a box the running game put up
# closed, then Pause (a key that stops and resumes the clock); the knob is
# waited for at 0. A notice of the last day run comes over the paused
# screen a moment later: once the screen stands still, a box there is
# closed too.
pause_game() {
  knob_at 0 && return 0
  close_seen_box || true
  xdotool key Pause
  until_true "the speed knob at 0 after Pause" knob_at 0
  # (The water may still move: five seconds at most.)
  grab "$work/paused.png"
  for _ in $(seq 25); do
    sleep 0.2
    grab "$work/again.png"
    cmp -s "$work/paused.png" "$work/again.png" && break
    cp "$work/again.png" "$work/paused.png"
  done
  close_seen_box || true
}
# resume_game: Pause on the paused game; the knob is waited for off 0.
resume_game() {
  xdotool key Pause
  until_true "the speed knob off 0 after Pause on the paused game" running
}
running() { ! knob_at 0; }
# run_until WHAT SECONDS CHECK...: the game at full speed until the check
# holds; fails after SECONDS. A box that the running game puts up (a
# notice, the newspaper) stops the clock until it is closed.
run_until() {
  local what=$1 allowed=$2 limit=$((SECONDS + $2))
  shift 2
  full_speed
  until "$@"; do
    alive
    [ $SECONDS -lt $limit ] || fail "$what does not come within $allowed s"
    close_seen_box || sleep 0.2
  done
}
# report_shows: the info panel (the picture 265 of its report page) holds
# a delivery report with cargo: its revenue line (text 133), white on the
# panel's base, without the line of an empty arrival (text 110, "Nothing
# was delivered.", known by its first word).
report_shows() {
  local x y w h
  read -r x y w h < <(layout_rect mainwin.win 265)
  grab "$work/now.png"
  local panel=("$work/now.png" -crop "${w}x$h+$x+$y" +repage -channel R -separate +channel -threshold 80% -negate --)
  holds "${panel[@]}" "$work/revenue1_ink.png" && ! holds "${panel[@]}" "$work/nothing1_ink.png"
}
# prefs_word OFFSET: the 32-bit word of the preferences file at OFFSET.
prefs_word() { od -An -td4 -j "$1" -N4 "$work/home/.tarn/fvn/fvn_zqc.cfg" | tr -d ' '; }
prefs_word_is() { [ "$(prefs_word "$1")" = "$2" ]; }

# step5_detail: the game paused and saved, and the runner's view of its
# trains and stations.
step5_detail() {
  pause_game
  save_as step5
  runner step5.gm2 books stations trains news
}

step5() {
  local px py
  act_then "the settings dialog after 214" "press mainwin.win 214" showing_control settings.win 34901 130 98
  # The game options' tab (the third row of list 34900), the year-end
  # report's "not shown" (34975): the preferences file takes it at once.
  read -r px py < <(row_point settings.win 34900 3 2)
  xdotool mousemove $((px + 130)) $((py + 98)) click 1
  press settings.win 34975 130 98
  until_true "the year-end report's choice 2 (not shown) in the preferences file after 34975" prefs_word_is 556 2
  press settings.win 34901 130 98
  rest_pointer
  reach mainwin.win
  fail_detail=step5_detail
  # A sanitised build on a crowded machine runs the game slowly: the bound
  # is generous, and only a failing run waits it out.
  run_until "a delivery report with cargo in the info panel" 600 report_shows
  # The guide's picture of the running game has no box over the map.
  close_seen_box || true
  guide_shot first-delivery
  fail_detail=
  echo "5. 214 put the year-end report off; at full speed a delivery report with cargo came into the panel"
}

# field_is PICTURE: the money field (267) shows PICTURE.
field_is() {
  field "$work/field_now.png"
  alike "$1" "$work/field_now.png"
}

step6() {
  local company chairman revenue
  pause_game
  act_then "the file options after 215" "press mainwin.win 215" showing fileopt.win 284 60
  rm -f "$games/play1.gm2"
  press fileopt.win 502 284 60
  requester_shot=save
  requester play1
  saved play1
  reach mainwin.win
  field "$work/field_saved.png"
  runner play1.gm2 books stations trains income >"$work/play1.txt" || fail "play1 does not load: $(cat "$work/play1.txt")"
  [ "$(grep -c '^company ' "$work/play1.txt")" = 1 ] || fail "not one company: $(grep '^company ' "$work/play1.txt")"
  read -r company chairman < <(awk '$1 == "company" { for (i = 3; i <= NF; i++) if ($i ~ /^chairman=/) print $2, substr($i, 10) }' "$work/play1.txt")
  # The one human of single play is the only player.
  [ "$(awk '$1 == "player" { print $2 }' "$work/play1.txt")" = "$chairman" ] ||
    fail "company $company is not chaired by the game's one player: $(grep -E '^(company|player) ' "$work/play1.txt")"
  [ "$(awk -v c="owner=$company" '$1 == "station" && $3 == c' "$work/play1.txt" | wc -l)" = 2 ] ||
    fail "company $company has not two stations: $(grep '^station ' "$work/play1.txt")"
  grep '^train ' "$work/play1.txt" >"$work/train1.txt" || true
  [ "$(wc -l <"$work/train1.txt")" = 1 ] && grep -Eq " company=$company stop=[01] .* onMap=1 " "$work/train1.txt" ||
    fail "not one placed train with a current stop: $(cat "$work/train1.txt")"
  # Revenue: the train's own in all (a year end may have begun the books'
  # new year since the delivery), and a line of the income statement.
  revenue=$(sed -n 's/.* lifetime=\([0-9]*\) .*/\1/p' "$work/train1.txt")
  [ "${revenue:-0}" -gt 0 ] || fail "the train's revenue is '$revenue': $(cat "$work/play1.txt")"
  awk -v c="$company" '$1 == "income" && $2 == c { for (i = 3; i <= NF; i++) { split($i, v, "="); if (v[2] > 0) found = 1 } }
    END { exit !found }' "$work/play1.txt" || fail "no income line of company $company is above 0: $(grep '^income ' "$work/play1.txt")"
  cash=$(awk -v c="$company" '$1 == "company" && $2 == c { getline; split($1, v, "="); print v[2] }' "$work/play1.txt")
  echo "6. paused and saved as play1 through 215 and 502: company $company, two stations, a placed train, revenue $revenue, cash $cash"
}

# date_field PICTURE: the date field (266) cut from the screen.
date_field() {
  local x y w h
  read -r x y w h < <(layout_rect mainwin.win 266)
  grab_box "$x" "$y" "$w" "$h" "$1"
}
# date_changed: the date field shows another month than at the save.
date_changed() {
  date_field "$work/date_now.png"
  ! alike "$work/date_saved.png" "$work/date_now.png"
}
# popup_shows NAME...: the box that came over the view since before.png
# (the largest region of changed pixels) shows one of the inks NAME.
popup_shows() {
  local box
  grab "$work/now.png"
  box=$(convert "$work/before.png" "$work/now.png" -compose difference -composite -colorspace gray -threshold 0 \
    -define connected-components:verbose=true -connected-components 8 null: |
    awk '$NF == "gray(255)" { print $2; exit }')
  [ -n "$box" ] || return 1
  convert "$work/now.png" -crop "$box" +repage "$work/box.png"
  local name
  for name in "$@"; do shows_ink "$work/box.png" "$name" && return 0; done
  return 1
}

# popup_came: the box that popup_shows cut last is a pop-up's size (the
# waves' and the train's changes are smaller).
popup_came() {
  local w h
  [ -s "$work/box.png" ] || return 1
  read -r w h < <(identify -format '%w %h' "$work/box.png")
  [ "$w" -ge 100 ] && [ "$h" -ge 60 ]
}
# settles_from PICTURE GEOMETRY: waits (at most ten seconds) until the
# screen's GEOMETRY differs from PICTURE's.
settles_from() {
  local i
  for i in $(seq 50); do
    grab "$work/view_now.png"
    alike "$1" "$work/view_now.png" -crop "$2" +repage || return 0
    sleep 0.2
  done
}
# view_train: 258, the train's row (the first of list 317), then the
# panel's small view (254) that the row shows, which puts the main view
# over the train's first car; each waited for (up to ten seconds; it may
# already stand there).
view_train() {
  local px py x y w h
  press mainwin.win 258
  rest_pointer
  read -r px py < <(row_point mainwin.win 317 4 0)
  read -r x y w h < <(layout_rect mainwin.win 254)
  grab "$work/view_before.png"
  xdotool mousemove "$px" "$py" click 1
  settles_from "$work/view_before.png" "${w}x$h+$x+$y"
  grab "$work/view_before.png"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2)) click 1
  read -r x y w h < <(layout_rect mainwin.win 253)
  settles_from "$work/view_before.png" "${w}x$h+$x+$y"
  rest_pointer
}
# ambush_point: sets px and py to a point of the screen on the track
# between the stations (the route search following the laid track on the
# saved "play2"), away from the train's cars and from the stations, where a
# train stands while it loads: the sixth cell from either entrance, the one
# in the main view nearer to the train's first car (a train gathers speed
# there as it leaves, and slows down as it comes in), else any cell of the
# track in the view. The train crosses the point whichever way it runs, its
# first car first. The point is 5 pixels above the cell's ground centre,
# amid the cars' bodies: the pick is exact to the pixel, and the wheels
# below leave gaps.
ambush_point() {
  local route=() first n at=-1 i c cell="" shown x y w h
  mapfile -t route < <(runner play2.gm2 "route $x0 $y0 $x1 $y1 follow" | awk '$1 == "step" { print $3 "," $4 }')
  n=${#route[@]}
  [ "$n" -ge 14 ] || fail "the track between the stations is $n cells long: $(runner play2.gm2 "route $x0 $y0 $x1 $y1 follow")"
  runner play2.gm2 trains | grep '^train ' >"$work/train2.txt" || true
  first=$(sed -n 's/.* first=\([0-9]*,[0-9]*\) .*/\1/p' "$work/train2.txt")
  [ -n "$first" ] || fail "the runner places no first car: $(cat "$work/train2.txt")"
  for i in "${!route[@]}"; do [ "${route[$i]}" = "$first" ] && at=$i; done
  # The cells to try: the two sixth cells, the nearer to the train first,
  # then every other one at least six cells from both ends.
  local order=(5 $((n - 6)))
  [ $at -lt 0 ] || [ $((at - 5)) -le $((n - 6 - at)) ] || order=($((n - 6)) 5)
  for ((i = 6; i < n - 6; i++)); do order+=("$i"); done
  shown=" $(on_view "$games/play2.gm2" "${route[@]:5:$((n - 10))}" | tr ' \n' ', ') "
  # The tool column, the zoom and turn keys and the panels stand over the
  # view's edges: a point is taken where the screen shows the track as the
  # render of the saved game draws it.
  convert "$work/render.pcx" "$work/render_view.png"
  read -r x y w h < <(layout_rect mainwin.win 253)
  local covered="" vx vy
  for c in "${order[@]}"; do
    # Not under the train's cars, which follow the first car by up to four cells.
    [ $at -lt 0 ] || [ $((c - at)) -ge 5 ] || [ $((at - c)) -ge 5 ] || continue
    [[ $shown == *" ${route[$c]} "* ]] || continue
    IFS=, read -r vx vy < <(awk -v c="${route[$c]}" '$1 == "cell" && $2 == c { print $4 }' "$work/cells.txt")
    vy=$((vy - 5))
    screen_grab $((wx + x + vx - 4)) $((wy + y + vy - 4)) 9 9 "$work/here.png"
    if [ "$(pixels_differing 4 "$work/here.png" -- "$work/render_view.png" -crop "9x9+$((vx - 4))+$((vy - 4))" +repage)" -le 16 ]; then
      cell=${route[$c]} px=$((wx + x + vx)) py=$((wy + y + vy))
      break
    fi
    covered+=" ${route[$c]}"
  done
  [ -n "$cell" ] || fail "no cell of the track away from the train and the stations shows in the main view: ${route[*]}" \
    "(covered by other controls:${covered:- none})"
}
# cell_distance X,Y X,Y: the larger of the two cells' distances along x and y.
cell_distance() {
  local ax=${1%,*} ay=${1#*,} bx=${2%,*} by=${2#*,} dx dy
  dx=$((ax > bx ? ax - bx : bx - ax)) dy=$((ay > by ? ay - by : by - ay))
  echo $((dx > dy ? dx : dy))
}
# car_inks: the inks "model" (the engine's model name, the pop-up of its
# engine and tender) and "car<type>" (each other car's title, as the car
# type pop-up writes it: its cargo's car name, text 812 + cargo or 3250 +
# cargo - 32, with a capital first letter) of the train in train2.txt;
# their names into `inks`.
car_inks() {
  local type cargo class text title
  inks=(model)
  # (A car's load follows its type: "121+0".)
  for type in $(sed -n 's/.* cars \([0-9+ ]*\) head=.*/\1/p' "$work/train2.txt" | tr ' ' '\n' | sed 's/+.*//' | sort -un); do
    read -r class cargo < <("$FVNTOOL_BIN" tables cars | awk -v t="$type" '$1 == "car" && $2 == t { print $4, $6 }')
    [ "$class" = car ] || continue
    text=$((cargo < 32 ? 812 + cargo : 3250 + cargo - 32))
    title=$(text_of "$text")
    text_ink "car$type" "${title^}"
    inks+=("car$type")
  done
}
# point_bare: the ambush point (px, py) shows the track as before the
# train came (bare.png); its look now in at_point.png.
point_bare() {
  screen_grab $((px - 4)) $((py - 4)) 9 9 "$work/at_point.png"
  alike "$work/bare.png" "$work/at_point.png"
}
# point_reached: a car came onto the ambush point itself (the middle pixel
# of the look in at_point.png differs from bare.png): the pick is exact to
# the pixel, and a car a pixel beside the point is not picked there.
point_reached() {
  point_bare && return 1
  ! alike "$work/bare.png" "$work/at_point.png" -crop 1x1+4+4 +repage
}
# full_speed_until LIMIT WHAT PAUSE CHECK...: at full speed, the check looked
# at every PAUSE seconds (0: at once again) until it holds, a box that the
# running game put up (in the middle of the screen, where the point may lie)
# closed every ten seconds; fails saying WHAT did not come once SECONDS
# reaches LIMIT.
full_speed_until() {
  local limit=$1 what=$2 pause=$3 next=$((SECONDS + 10))
  shift 3
  until "$@"; do
    alive
    [ $SECONDS -lt $limit ] || fail "$what does not come"
    if [ $SECONDS -ge $next ]; then
      close_seen_box || true
      next=$((SECONDS + 10))
    fi
    [ "$pause" = 0 ] || sleep "$pause"
  done
}
# point_still: two looks at the ambush point a fifth of a second apart
# agree; the last in bare.png.
point_still() {
  sleep 0.2
  point_bare && return 0
  cp "$work/at_point.png" "$work/bare.png"
  return 1
}
# pick_moving_car: at full speed, the right button pressed at the ambush
# point (px, py) as soon as a picture comes onto it (point_reached: the last
# frame drew the train's first car there), held until the pop-up shows;
# true when it shows one of the train's cars (car_inks: the engine's model
# name, or another car's title): the train may have run on by the time the
# press is taken. The look at the point that set off the press is kept in
# at_point.png, the screen with the pop-up in now.png and the pop-up in
# box.png (against before.png, taken while the train was away). A box that
# the running game puts up while the train is away is closed; one that came
# over the point instead of the train is closed and the train waited for
# again.
pick_moving_car() {
  local limit=$((SECONDS + 300)) shown="" i
  while :; do
    rm -f "$work/box.png"
    grab "$work/before.png"
    full_speed_until "$limit" "in five minutes, the train on the point $px,$py of the track" 0 point_reached
    xdotool mousedown 3
    # A box that came but shows none of the cars is given three looks more
    # to be drawn whole.
    local looks=50
    for ((i = 0; i < looks; i++)); do
      popup_shows "${inks[@]}" && { shown=1; break; }
      [ $looks != 50 ] || ! popup_came || looks=$((i + 4))
      sleep 0.2
    done
    xdotool mouseup 3
    [ -z "$shown" ] || return 0
    close_seen_box || return 1
    full_speed_until $((SECONDS + 120)) "the main screen after the box over the ambush point" 0.2 point_bare
  done
}

step7() {
  local model name
  # A game month more: the date field (266) shows another month.
  date_field "$work/date_saved.png"
  run_until "a month more" 300 date_changed
  pause_game
  rm -f "$work/field_now.png"
  act_then "the load requester after Ctrl+l" "xdotool key ctrl+l" showing filerq.win 215 78
  load_listed play1
  reach mainwin.win
  until_true "the money field of play1" field_is "$work/field_saved.png"
  echo "7. after a month more, Ctrl+l loaded play1: the money field shows its cash again"
  # The train's first car: its engine model's name, as the pop-up's fonts draw it.
  model=$(sed -n 's/.* model=\([0-9]*\) .*/\1/p' "$work/train1.txt")
  name=$("$FVNTOOL_BIN" tables engines | awk -v m="$model" '$1 == "engine" && $2 == m { print $3 }')
  name=$(text_of "$name")
  [ -n "$name" ] || fail "no name for engine model '$model'"
  text_ink model "$name"
  # Saved paused, it loads paused. Each press: on the paused game the
  # small view puts the main view over the train, the game saved there
  # gives the point of the track to press, and at full speed the right
  # button goes down on that point as soon as the train's first car comes
  # to it. At most three presses, each checked; a miss (a press taken after
  # the train ran on, whose pop-up tells the track, or a click that moved
  # the view) is followed by a new look on the paused game.
  local press
  for press in 1 2 3; do
    pause_game
    view_train
    save_as play2
    ambush_point
    [ $press -gt 1 ] || car_inks
    # The track there as the paused game draws it, the pointer on it.
    xdotool mousemove "$px" "$py"
    screen_grab $((px - 4)) $((py - 4)) 9 9 "$work/bare.png"
    until_true "the point $px,$py of the track to stand still" point_still
    full_speed
    xdotool mousemove "$px" "$py"
    full_speed_until $((SECONDS + 120)) "the track at $px,$py as it was on the paused game" 0.2 point_bare
    pick_moving_car && break
    cp "$work/at_point.png" "$work/pick_point$press.png"
    cp "$work/now.png" "$work/pick_frame$press.png"
    cp "$work/box.png" "$work/pick_popup$press.png" 2>/dev/null || true
    echo "   press $press at $px,$py showed no car of the train: the look at the point that set it off is" \
      "pick_point$press.png, the screen after it pick_frame$press.png, the pop-up pick_popup$press.png" \
      "($([ -s "$work/box.png" ] && identify -format 'a box of %wx%h' "$work/box.png" || echo no box))"
    [ $press -lt 3 ] || fail "three presses on the train's first car as the last frame drew it showed no pop-up of a car of the train" \
      "('$name' or a car's title; the looks at the point, the screens and the pop-ups are kept with FIRST_GAME_KEEP)"
  done
  rest_pointer
  echo "7. 258, the train's row, 254, and at full speed a right button held on the train as its first car crosses $px,$py" \
    "shows the pop-up of a car of the train (press $press)"
}

step8() {
  # On the paused game, with no box in front: q asks whether to quit, and
  # Enter answers yes.
  pause_game
  xdotool key q
  until_box "the quit question after q"
  xdotool key Return
  wait_ended $game
  trap - EXIT
  [ -n "$ended" ] || fail "Enter on the quit question did not end the game"
  [ "$ended" = 0 ] || fail "q and Enter ended the game with status '$ended'"
  echo "8. q and Enter end the game with status 0"
}

# The end of a scenario, reached through the chat codes of single play.
# chat LINE: with no box in front, Tab opens the chat prompt over the main
# screen; once its caret shows at the start of the chat field (4901 of
# "chat.win"), LINE and Enter send it.
chat() {
  read -r cx cy _ ch < <(layout_rect chat.win 4901)
  rest_pointer
  close_seen_box || true
  grab_box "$cx" "$cy" 8 "$ch" "$work/caret_before.png"
  xdotool key Tab
  until_true "the chat prompt's caret after Tab" box_differs "$cx" "$cy" 8 "$ch" "$work/caret_before.png"
  xdotool type --delay 50 "$1"
  xdotool key Return
}
# outcome_shows: the win/lose window at (198, 11) with its movie's picture
# in the movie player, where win view shows none.
outcome_shows() {
  local x y w h
  showing winlose.win 198 11 || return 1
  read -r x y w h < <(layout_rect winlose.win 4802)
  ! equal_pictures "$work/now.png" -crop "${w}x$h+$((198 + x))+$((11 + y))" +repage -- \
    "$work/winlose.win.png" -crop "${w}x$h+$x+$y" +repage
}
# until_box WHAT [PICTURE]: waits for a box (another than the one PICTURE
# shows) and keeps its picture in $work/box_last.png.
until_box() {
  for _ in $(seq 300); do
    if box_up && { [ -z "${2:-}" ] || ! alike "$work/box_now.png" "$2"; }; then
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
  local y=$((480 + 30 * $1 - 3)) r g b others
  grab "$work/now.png"
  read -r _ _ _ r g b others < <(picture_stats "$work/now.png" -crop "1004x1+10+$y" +repage 0,0)
  [ "$others" = 0.000000 ] && [ "$g" -gt 200 ] && [ "$r" -lt 180 ] && [ "$b" -lt 180 ]
}
scores_file="$work/home/.tarn/fvn/hiscore.dat"
# tester_listed: the data tool reads "hiscore.dat" (into scores.txt) and
# finds Tester's name in it.
tester_listed() {
  [ -f "$scores_file" ] && "$FVNTOOL_BIN" hiscore list "$scores_file" >"$work/scores.txt" 2>&1 &&
    grep -q '"Tester"' "$work/scores.txt"
}

# 9. Tab, the code word of text 2722 and Enter win the game: the win window
#    at (198, 11) with its movie; 4801, then Esc (103) on the play-on
#    question, "Tester" for the high score, the table with Tester's row
#    framed; a key gives the setup screen, and the preferences folder's
#    "hiscore.dat" holds Tester's level-3 result.
step9() {
  local word place
  word=$(text_of 2722)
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
  # The game writes the file as it takes the name: wait for Tester's row.
  until_true "Tester's row in hiscore.dat" tester_listed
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
  start_single_play
  word=$(text_of 2726)
  [ -n "$word" ] || fail "no code word 2726 in the sample's texts"
  chat "$word"
  until_true "the lose window" outcome_shows
  press winlose.win 4801 198 11
  until_box "the play-on question"
  xdotool key Return
  rest_pointer
  reach mainwin.win
  rm -f "$games/lost0.gm2"
  # A box in the way (the newspaper, a notice) takes a press: 215 again.
  act_then "the file options after 215" "press mainwin.win 215" showing fileopt.win $((512 - 228)) $((384 - 324))
  press fileopt.win 502 $((512 - 228)) $((384 - 324))
  requester lost0
  saved lost0
  runner lost0.gm2 outcome >"$work/outcome.txt" || fail "lost0 does not load: $(cat "$work/outcome.txt")"
  grep -q '^outcome level=4 handled=1 ' "$work/outcome.txt" || fail "the saved outcome: $(cat "$work/outcome.txt")"
  act_then "the file options after 215" "press mainwin.win 215" showing fileopt.win $((512 - 228)) $((384 - 324))
  press fileopt.win 501 $((512 - 228)) $((384 - 324))
  # The load requester's name takes no typing: the row of lost0.
  load_listed lost0
  reach mainwin.win
  # The loaded game runs on the main screen without the window: a few
  # captures of the running game show none.
  for _ in $(seq 20); do
    ! showing winlose.win 198 11 || fail "the loaded game opened the outcome window"
    kill -0 "$game" 2>/dev/null || fail "the program ended"
  done
  echo "10. $word lost the game, played on; saved and loaded, it opens no outcome window"
}

layout_view setup.win
layout_view mainwin.win
layout_view statndtl.win
layout_view traindtl.win
dialog_view filerq.win
dialog_view trainbuy.win
dialog_view settings.win
dialog_view winlose.win
dialog_view fileopt.win
box_top
text_ink revenue "$(text_of 133)"
text_ink founding "$(text_of 146)"
text_ink release "$(text_of 225)"
nothing=$(text_of 110)
text_ink nothing "${nothing%% *}"
for step in $STEPS; do
  "step$step"
  echo "   ($SECONDS s)"
done
# The whole first game made the guide's pictures.
[ "$STEPS" != "1 2 3 4 5 6 7 8" ] || guide_pictures
echo "first game: ok"
EOS
STEPS="${FIRST_GAME_STEPS:-1 2 3 4 5 6 7 8}" on_x "$work/run.sh"
