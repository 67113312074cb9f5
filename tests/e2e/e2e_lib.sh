# Helpers for the end-to-end scripts: a temporary working folder (removed on
# exit, made current), failing with a message, and running a command that
# must end with a given status (its output kept in out.txt and err.txt).
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }
expect_status() {  # expect_status STATUS COMMAND...
  local want=$1; shift
  set +e; "$@" >out.txt 2>err.txt; local got=$?; set -e
  [ "$got" -eq "$want" ] || { cat out.txt err.txt; fail "'$*' gave status $got, not $want"; }
}

# close_window PID: closes the window `window` as a window manager's close
# button does and waits up to 20 s for process PID (a child of this shell) to
# end; fails unless it ended with status 0. Clears the EXIT trap that kills
# it. Exported, like wait_for_window below.
close_window() {
  local pid=$1 status=""
  "$X_CLOSE_WINDOW_BIN" "$window" || fail "the window cannot be closed"
  for _ in $(seq 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      break
    fi
    sleep 0.1
  done
  trap - EXIT
  [ -n "$status" ] || fail "the program did not end when its window was closed"
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
export -f close_window

# wait_for_window PID [OUTPUT]: waits up to 30 s for the game's visible window
# (caption "Ferrovane - Quillon Edition") while process PID runs and, with
# OUTPUT, until the program has printed its first "shown" line ("fvntool win
# view", the dialogs) or "screen" line (screen_view screen) there. Sets
# `window` to the window's id and `wx`, `wy` to its position, and gives it the
# focus. Ends through the caller's `fail` when the process ends first or no
# window comes. Exported, so the scripts run under with_xvfb.sh have it too.
wait_for_window() {
  local pid=$1 output=${2:-} caption="Ferrovane - Quillon Edition"
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -1 || true)
    if [ -n "$window" ] && { [ -z "$output" ] || grep -qE '^(shown|screen) ' "$output"; }; then break; fi
    window=""
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window opened"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window named '$caption'"
  read -r wx wy < <(xdotool getwindowgeometry "$window" | awk '/Position:/ { split($2, p, ","); print p[1], p[2] }')
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
export -f wait_for_window

# make_screen_fixture HOME: the screens' fixture game, written by the headless
# runner from tests/e2e/screens/fixture.script on the data set FVN_DATA (else
# the script's own sample set, $work/sample) as "games/fixture.gm2" of HOME's
# preferences folder, for screen_view screen --game fixture.
make_screen_fixture() {
  local games="$1/.tarn/fvn/games"
  mkdir -p -m 0700 "$1/.tarn" "$1/.tarn/fvn"
  mkdir -p "$games"
  (cd "$games" && FVN_DATA="${FVN_DATA:-$work/sample}" "$FVNTOOL_BIN" world run --seed 1830 \
    "$FVN_SOURCE_DIR/tests/e2e/screens/fixture.script" >/dev/null) || fail "the screens' fixture game was not made"
}
export -f make_screen_fixture

# wait_line FILE N PID: waits up to 30 s, while process PID runs, for line N
# of FILE and prints it (empty when none came).
wait_line() {
  local got=""
  for _ in $(seq 300); do
    got=$(sed -n "$2p" "$1")
    [ -n "$got" ] && break
    kill -0 "$3" 2>/dev/null || break
    sleep 0.1
  done
  printf '%s\n' "$got"
}
export -f wait_line

# start_screen_view HOME ARGS...: "screen_view screen ARGS" on the data set
# $work/sample with that HOME, its lines through the pipe $work/in held open
# here as descriptor 3, its output in $work/out.txt and $work/err.txt. Sets
# `tool` and an EXIT trap that kills it.
start_screen_view() {
  local home=$1
  shift
  [ -p "$work/in" ] || mkfifo "$work/in"
  exec 3<>"$work/in"
  HOME="$home" FVN_DATA="$work/sample" "$SCREEN_VIEW_BIN" screen "$@" \
    <"$work/in" >"$work/out.txt" 2>"$work/err.txt" &
  tool=$!
  trap 'kill -9 $tool 2>/dev/null || true' EXIT
}
# quit_screen_view: sends "quit" and waits up to 20 s for screen_view to end
# with status 0 and no leak reported; clears the EXIT trap.
quit_screen_view() {
  echo "quit" >&3
  for _ in $(seq 200); do kill -0 "$tool" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$tool" 2>/dev/null && fail "screen_view did not end after quit"
  wait "$tool" || fail "screen_view ended with status $?"
  trap - EXIT
  exec 3>&-
  grep -q LeakSanitizer "$work/err.txt" && fail "a leak was reported"
  return 0
}
export -f start_screen_view quit_screen_view
