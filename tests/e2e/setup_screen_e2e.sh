#!/usr/bin/env bash
# The setup screen on the real program and display, on the sample data set,
# on an X server of its own, clicked at the centres of the rectangles that
# "fvntool win show setup.win" gives (moved by the window's origin):
# - fvn as ./run.sh starts it on an empty preferences folder: a key ends the
#   splash; page 1 shows the main menu's buttons 3135..3140 as "fvntool win
#   view setup.win" draws them, and the version line; the welcome hint comes
#   and Enter closes it; single play (3135) and new game (3158) show page 3
#   with "Green Valley" in 3234 and 0 in 3233, as "fvntool font render" draws
#   them; 3201 twice shows 2; start (3130) shows the main screen as "win view
#   mainwin.win" does outside its controls, its view 253 showing the map;
#   closing the window asks whether to quit, and "y" ends the game with
#   status 0;
# - the same clicks in screen_view, which prints "screen 1" for the started
#   game and saves it at quit: the saved game's setup holds "Green Valley",
#   the human on seat 0 and computers 0 and 1 on two seats;
# - a fresh start and quit (3140) end with status 0.
. "$(dirname "$0")/e2e_lib.sh"
opening FVN_BIN FVNTOOL_BIN SCREEN_VIEW_BIN X_CLOSE_WINDOW_BIN

cat >"$work/run.sh" <<'EOS'
# click ID: a click at the centre of the setup screen's control.
click() {
  local x y w h
  read -r x y w h < <(layout_rect setup.win "$1")
  [ -n "$w" ] || fail "no control $1 in setup.win"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2)) click 1
  xdotool mousemove $((wx + 5)) $((wy + 5))
}
# same_inside ID A B: whether two grabs agree inside the control's rectangle.
same_inside() {
  local x y w h
  read -r x y w h < <(layout_rect setup.win "$1")
  equal_pictures "$2" -crop "${w}x${h}+$x+$y" +repage -- "$3" -crop "${w}x${h}+$x+$y" +repage
}
# glyphs FONT TEXT: TEXT as "fvntool font render" draws it in FONT, cut to
# its ink, into $work/glyphs.png.
glyphs() {
  "$FVNTOOL_BIN" font render "$work/glyphs.pgm" "$1" "$2" 600 "$FVN_SOURCE_DIR/data/fonts" >/dev/null
  convert_picture "$work/glyphs.pgm" -trim +repage -threshold 50% "$work/glyphs.png"
}
# holds_glyphs ID LEVEL: whether the control's rectangle on the screen
# ($work/now.png) holds the glyphs, the text's pixels being those brighter
# than LEVEL percent.
holds_glyphs() {
  local x y w h
  read -r x y w h < <(layout_rect setup.win "$1")
  holds "$work/now.png" -crop "${w}x${h}+$x+$y" +repage -colorspace Gray -threshold "$2%" -negate -- "$work/glyphs.png"
}
# shows_text ID FONT LEVEL TEXT: whether the control's rectangle holds TEXT
# in FONT (glyphs, holds_glyphs).
shows_text() {
  glyphs "$2" "$4"
  holds_glyphs "$1" "$3"
}
# wait_text ID FONT LEVEL TEXT: waits up to 20 s for shows_text; the text
# is drawn once.
wait_text() {
  glyphs "$2" "$4"
  for _ in $(seq 200); do
    grab "$work/now.png"
    holds_glyphs "$1" "$3" && return 0
    sleep 0.1
  done
  fail "control $1 does not show '$4'"
}
# menu_shows: the main menu's buttons as win view draws them.
menu_shows() {
  grab "$work/now.png"
  for id in 3135 3136 3137 3138 3139 3140; do same_inside $id "$work/setup.win.png" "$work/now.png" || return 1; done
}
splash_shows() {
  screen_grab $((wx + 192)) $((wy + 144)) 640 480 "$work/splash.png"
  [ -f "$work/splash_bmp.png" ] || convert "$work/sample/splash.bmp" "$work/splash_bmp.png"
  [ "$(pixels_differing 3 "$work/splash_bmp.png" "$work/splash.png")" = 0 ]
}
# title_shows: the title band (left of the version line) as win view draws it.
title_shows() {
  grab "$work/now.png"
  equal_pictures "$work/now.png" -crop 580x66+0+0 +repage -- "$work/setup.win.png" -crop 580x66+0+0 +repage
}
# The hint box over the setup screen: the title band shows, and the screen
# differs from the layout outside its controls.
hint_shows() { title_shows && ! same_outside setup.win "$work/setup.win.png" "$work/now.png"; }
# page_one PID: the splash, a key that ends it, and page 1 with the main menu.
page_one() {
  await "$1" "the splash did not show" splash_shows
  xdotool key space
  await "$1" "page 1 does not show the main menu" menu_shows
}
# close_welcome_hint PID: waits for the welcome hint, closes it with Enter and
# waits until the screen is the layout's again.
close_welcome_hint() {
  await "$1" "no welcome hint came" hint_shows
  xdotool key Return
  shows setup.win
}

layout_view setup.win
layout_view mainwin.win

# start_game HOME: the game as ./run.sh starts it (in a window: the X server
# has no window manager) on an empty preferences folder, up to page 1. Sets `game`.
start_game() {
  mkdir -p "$1"
  HOME="$1" FVN_DATA="$work/sample" "$FVN_BIN" --windowed >"$work/out.txt" 2>"$work/err.txt" &
  game=$!
  trap 'kill -9 $game 2>/dev/null || true' EXIT
  wait_for_window $game
  xdotool mousemove $((wx + 5)) $((wy + 5))
  page_one $game
}

start_game "$work/home"
grab "$work/now.png"
shows_text 3276 2 35 "Version 1.54c" || fail "no version line"
echo "a key ends the splash; page 1 shows the main menu and the version line"
close_welcome_hint $game
echo "the welcome hint comes, and Enter closes it"

click 3135
click 3158
wait_text 3234 2 60 "Green Valley"
shows_text 3233 2 60 "0" || fail "3233 does not show 0 opponents"
echo "single play and new game show Green Valley with no opponents"
click 3201
click 3201
wait_text 3233 2 60 "2"
echo "3201 twice shows 2 opponents"

click 3130
read -r vx vy vw vh < <(layout_rect mainwin.win 253)
started=""
for _ in $(seq 200); do
  grab "$work/now.png"
  if same_outside mainwin.win "$work/mainwin.win.png" "$work/now.png"; then
    differ=$(pixels_differing 0 "$work/now.png" -crop "${vw}x${vh}+$vx+$vy" +repage -- \
      "$work/mainwin.win.png" -crop "${vw}x${vh}+$vx+$vy" +repage)
    [ "${differ%%.*}" -gt 10000 ] && started=1 && break
  fi
  sleep 0.1
done
[ -n "$started" ] || fail "start did not show the main screen with the map in its view"
echo "start shows the main screen, the map in its view"
close_game $game
echo "closing the window asks whether to quit, and yes ends the game with status 0"

# The same clicks in screen_view, which saves the started game at quit.
mkdir -p "$work/svhome"
prefs_without_hints "$work/svhome"
start_screen_view "$work/svhome" --save started
wait_for_window $tool "$work/out.txt"
[ "$(wait_line "$work/out.txt" 1 $tool)" = "screen 11" ] || fail "screen_view did not start on the setup screen"
xdotool mousemove $((wx + 5)) $((wy + 5))
for _ in $(seq 300); do menu_shows && break; sleep 0.1; done
click 3135
click 3158
wait_text 3234 2 60 "Green Valley"
click 3201
click 3201
wait_text 3233 2 60 "2"
click 3130
[ "$(wait_line "$work/out.txt" 2 $tool)" = "screen 1" ] || fail "screen_view printed no 'screen 1'"
quit_screen_view
grep -qx "saved started" "$work/out.txt" || fail "screen_view did not save: $(cat "$work/out.txt")"
games="$work/svhome/.tarn/fvn/games"
(cd "$games" && printf 'load started.gm2\nlobby print\n' | FVN_DATA="$work/sample" "$FVNTOOL_BIN" world run - \
  >"$work/lobby.txt") || fail "the saved game does not load"
grep -q '^lobby status=[0-9] title="Green Valley" ' "$work/lobby.txt" || fail "not Green Valley: $(cat "$work/lobby.txt")"
grep -q '^seat 0 human 0 ' "$work/lobby.txt" || fail "seat 0 is not the human's: $(cat "$work/lobby.txt")"
[ "$(grep -c '^seat [0-9]* computer [01] ' "$work/lobby.txt")" = 2 ] ||
  fail "computers 0 and 1 do not hold two seats: $(cat "$work/lobby.txt")"
echo "screen_view starts the same game, and its saved setup holds Green Valley, the human and two computers"

# A fresh start, and quit.
start_game "$work/quithome"
close_welcome_hint $game
click 3140
wait_ended $game
trap - EXIT
[ "$ended" = 0 ] || fail "quit ended the game with status '$ended'"
echo "a fresh start and quit end with status 0"
echo "setup screen: ok"
EOS
on_x "$work/run.sh"
