#!/usr/bin/env bash
# The game screens on the real program and display, on the sample data set,
# on an X server of its own:
# - fvn started as ./run.sh starts it, on the preferences of a first start
#   with the tutorial hints off: a key ends the splash, and the window then
#   shows the setup screen as "fvntool win view setup.win" shows its layout,
#   outside the rectangles of the layout's controls (which the game fills,
#   shows and hides);
# - screen_view on the screens' fixture game: mode 1, then 8, 4, 8 and 11,
#   each printing "screen N" and showing its layout as "win view" does
#   outside its controls; "where 253" gives the main view's rectangle on the
#   main screen and none on the company list; quit ends with status 0 and no
#   leak reported; --save writes the game; a game that does not load, an
#   unknown line and a detail mode without a game are answered as the
#   program's usage says.
. "$(dirname "$0")/e2e_lib.sh"
opening FVN_BIN FVNTOOL_BIN SCREEN_VIEW_BIN X_CLOSE_WINDOW_BIN
mkdir -p "$work/viewhome" "$work/gamehome" "$work/screenhome"
FVN_DATA="$work/sample" make_screen_fixture "$work/screenhome"

# A detail screen needs a game; nothing is started without one.
expect_status 2 env HOME="$work/screenhome" FVN_DATA="$work/sample" "$SCREEN_VIEW_BIN" screen --mode 4
grep -q usage err.txt || fail "screen --mode 4 without a game printed no usage"

cat >"$work/run.sh" <<'EOS'
for layout in setup.win mainwin.win compnlst.win compndtl.win; do layout_view "$layout"; done
# No tutorial hint comes over the screens.
prefs_without_hints "$work/gamehome"
prefs_without_hints "$work/screenhome"

# The real game, as ./run.sh starts it (in a window: the X server has no
# window manager).
HOME="$work/gamehome" FVN_DATA="$work/sample" "$FVN_BIN" --windowed >"$work/out.txt" 2>"$work/err.txt" &
game=$!
trap 'kill -9 $game 2>/dev/null || true' EXIT
wait_for_window $game
sx=$((wx + (1024 - 640) / 2)) sy=$((wy + (768 - 480) / 2))
splash=""
for _ in $(seq 100); do
  screen_grab "$sx" "$sy" 640 480 "$work/splash.png"
  if [ "$(compare -metric AE -fuzz 3% "$work/sample/splash.bmp" "$work/splash.png" null: 2>&1 || true)" = 0 ]; then
    splash=1
    break
  fi
  sleep 0.1
done
[ -n "$splash" ] || fail "the splash did not show"
xdotool key space
shows setup.win
echo "a key ends the splash and the game shows the setup screen"
"$X_CLOSE_WINDOW_BIN" "$window" || fail "the game's window cannot be closed"
for _ in $(seq 200); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
kill -0 $game 2>/dev/null && fail "the game did not end"
wait $game || fail "the game ended with status $?"
trap - EXIT

# screen_view on the fixture game, its lines through a pipe held open here.
mkfifo "$work/in"
exec 3<>"$work/in"
HOME="$work/screenhome" FVN_DATA="$work/sample" "$SCREEN_VIEW_BIN" screen --game fixture --mode 1 --save again \
  <"$work/in" >"$work/out.txt" 2>"$work/err.txt" &
tool=$!
trap 'kill -9 $tool 2>/dev/null || true' EXIT
# line N TEXT: waits until the program's N-th line is TEXT.
line() {
  local got=""
  for _ in $(seq 300); do
    got=$(sed -n "$1p" "$work/out.txt")
    [ -n "$got" ] && break
    kill -0 $tool 2>/dev/null || break
    sleep 0.1
  done
  [ "$got" = "$2" ] || fail "line $1 is '$got', not '$2'"
}
wait_for_window $tool "$work/out.txt"
line 1 "screen 1"
shows mainwin.win
echo "where 253" >&3
line 2 "at 253 0 0 1024 508"
echo "the main screen shows, with its view at (0, 0), 1024 x 508"
n=2
for step in "8 compnlst.win" "4 compndtl.win" "8 compnlst.win" "11 setup.win"; do
  read -r mode layout <<<"$step"
  echo "mode $mode" >&3
  n=$((n + 1))
  line $n "screen $mode"
  shows "$layout"
  if [ "$mode" = 8 ] && [ $n = 3 ]; then
    echo "where 253" >&3
    n=$((n + 1))
    line $n "none 253"
  fi
  echo "mode $mode shows $layout"
done
echo "bogus" >&3
n=$((n + 1))
line $n "unknown bogus"
echo "quit" >&3
n=$((n + 1))
line $n "saved again"
for _ in $(seq 200); do kill -0 $tool 2>/dev/null || break; sleep 0.1; done
kill -0 $tool 2>/dev/null && fail "screen_view did not end after quit"
wait $tool || fail "screen_view ended with status $?"
trap - EXIT
exec 3>&-
grep -q LeakSanitizer "$work/err.txt" && fail "a leak was reported"
[ -s "$work/screenhome/.tarn/fvn/games/again.gm2" ] || fail "--save wrote no games/again.gm2"
echo "quit saves with --save and ends with status 0, no leak reported"

# A game that is not there: the game's own box says so; "where" is answered
# while it is open, and Enter closes it.
exec 3<>"$work/in"
HOME="$work/screenhome" FVN_DATA="$work/sample" "$SCREEN_VIEW_BIN" screen --game nosuch \
  <"$work/in" >"$work/out.txt" 2>"$work/err.txt" &
tool=$!
trap 'kill -9 $tool 2>/dev/null || true' EXIT
wait_for_window $tool
box=""
for _ in $(seq 100); do
  echo "where 104" >&3
  sleep 0.2
  box=$(grep -m1 '^at 104 ' "$work/out.txt" || true)
  [ -n "$box" ] && break
done
[ -n "$box" ] || fail "no box with button 104 came up: $(cat "$work/out.txt")"
xdotool key Return
for _ in $(seq 100); do kill -0 $tool 2>/dev/null || break; sleep 0.1; done
status=0
wait $tool || status=$?
trap - EXIT
exec 3>&-
[ "$status" = 1 ] && [ "$(grep -v '^\(at\|none\) ' "$work/out.txt" | head -1)" = refused ] ||
  fail "a game that is not there gave status $status: $(cat "$work/out.txt")"
echo "a game that does not load is refused"
EOS
on_x "$work/run.sh"
