#!/usr/bin/env bash
# Closing the window as a window manager's close button does, while a game
# runs: the game's modules and main loop (screen_view) on the screens'
# fixture game, in a window on an X server of its own. The close asks
# "Quit the game? ..." (text 358, as "q" does) instead of ending the game;
# "n" answers it and the game plays on; a second close asks again, and "y"
# ends the program with status 0.
. "$(dirname "$0")/e2e_lib.sh"
opening --fixture SCREEN_VIEW_BIN FVNTOOL_BIN X_CLOSE_WINDOW_BIN X_GRAB_BIN PNG_ALIKE_BIN
export QUESTION
QUESTION=$(text_of 358)

cat >"$work/run.sh" <<'EOS'
# modal: how many modal loops the game runs now (answered at once).
modal() {
  local depth
  read -r _ depth _ <<<"$(ask modal "^modal ")"
  echo "$depth"
}
# asked: a box stands over the game, its text the quit question.
asked() {
  [ "$(modal)" = 1 ] || return 1
  grab "$work/now.png"
  shows_ink "$work/now.png" question
}
playing() { [ "$(modal)" = 0 ]; }

text_ink question "$QUESTION" 379
start_screen_view "$work/home" --game fixture --mode 1
wait_for_window $tool "$work/out.txt"
await "$tool" "the game shows no box" playing

"$X_CLOSE_WINDOW_BIN" "$window" || fail "the window cannot be closed"
await "$tool" "closing the window asks no question" asked
echo "closing the window asks the quit question"
xdotool key n
await "$tool" "the game does not play on after no" playing
echo "no: the game plays on"

"$X_CLOSE_WINDOW_BIN" "$window" || fail "the window cannot be closed"
await "$tool" "closing the window again asks no question" asked
xdotool key y
ended_well "$tool"
echo "closing it again and yes end the game with status 0"
EOS
on_x "$work/run.sh"
