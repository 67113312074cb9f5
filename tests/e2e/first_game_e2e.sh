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
#    sample scenario at its stored view within 2 % of its pixels;
# 2. the companies' tab (259), a double click on the found-company row of
#    list 321 and Enter found a company: saved with Ctrl+"s" as "play0"
#    through the file requester, the runner's books show it;
# 8. "q" and Enter end the game with status 0.
# Steps 3 to 7 (stations and track, a train, a delivery, save and load, the
# train's pop-up) wait for the track drag and the buy train window; each
# becomes a function below that the list STEPS names when it can run.
set -euo pipefail
: "${FVN_BIN:?}" "${FVNTOOL_BIN:?}" "${X_CLOSE_WINDOW_BIN:?}" "${FVN_SOURCE_DIR:?}"
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"

make_sample "$work/sample"
# The runner's file names have no blanks: the scenario under a plain name.
cp "$work/sample/maps/Green Valley.mp2" "$work/scenario.mp2"
scenario="$work/scenario.mp2"
read -r _ _ zoom _ rotation _ origin < <("$FVNTOOL_BIN" world info "$scenario" | grep '^view ')
FVN_DATA="$work/sample" "$FVNTOOL_BIN" render --world "$scenario" "$work/expected.pcx" --zoom "$zoom" \
  --rotation "$rotation" --origin "$origin" --size 1024x508 >/dev/null
convert "$work/expected.pcx" "$work/expected.png"

cat >"$work/run.sh" <<'EOS'
set -euo pipefail
games="$work/home/.tarn/fvn/games"
fail() { echo "FAIL: $*"; for f in out.txt err.txt; do [ -f "$work/$f" ] && cat "$work/$f"; done; exit 1; }
# press LAYOUT ID: a click at the centre of the control of that layout.
press() {
  local x y w h
  read -r x y w h < <(layout_rect "$1" "$2")
  [ -n "$w" ] || fail "no control $2 in $1"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2)) click 1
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
# showing LAYOUT: the capture is the layout outside its controls.
showing() {
  grab "$work/now.png"
  same_outside "$1" "$work/$1.png" "$work/now.png"
}
# reach LAYOUT PID: waits for the layout, closing with Enter (at most ten
# times) whatever box comes in the way.
reach() {
  for round in $(seq 10); do
    for _ in $(seq 50); do
      showing "$1" && return 0
      kill -0 "$2" 2>/dev/null || fail "the program ended"
      sleep 0.1
    done
    clear_box "$round" "$1"
  done
  showing "$1" || fail "the screen of $1 does not come"
}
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
  reach setup.win $game
  press setup.win 3135
  press setup.win 3158
  sleep 0.5
  press setup.win 3130
  rest_pointer
  reach mainwin.win $game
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
# save_as NAME: Ctrl+"s", NAME typed into the emptied name field (405) of the
# requester and ended by Enter, then its accept button (406) while the
# requester still shows; the requester stands at (215, 78).
save_as() {
  local x y w h
  xdotool key ctrl+s
  sleep 1
  read -r x y w h < <(layout_rect filerq.win 405)
  xdotool mousemove $((wx + 215 + x + 20)) $((wy + 78 + y + h / 2)) click 1
  sleep 0.3
  xdotool key ctrl+u
  xdotool type --delay 50 "$1"
  xdotool key Return
  sleep 0.3
  read -r x y w h < <(layout_rect filerq.win 406)
  xdotool mousemove $((wx + 215 + x + w / 2)) $((wy + 78 + y + h / 2)) click 1
  rest_pointer
  for _ in $(seq 100); do [ -f "$games/$1.gm2" ] && return 0; sleep 0.1; done
  fail "no saved game $1: $(ls -R "$work/home/.tarn/fvn")"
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
  reach mainwin.win $game
  save_as play0
  runner play0.gm2 books >"$work/books0.txt" || fail "play0 does not load: $(cat "$work/books0.txt")"
  grep -Eq '^company [0-9]+ .* chairman=[0-9]+ ' "$work/books0.txt" ||
    fail "no company was founded: $(cat "$work/books0.txt")"
  echo "2. the found-company row and Enter found a company"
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

layout_view setup.win
layout_view mainwin.win
for step in $STEPS; do "step$step"; done
echo "first game: ok"
EOS
export work FVN_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN FVN_SOURCE_DIR
STEPS="1 2 8" "$FVN_SOURCE_DIR/tests/support/with_xvfb.sh" --depth 24 bash "$work/run.sh"
