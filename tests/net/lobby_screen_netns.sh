#!/usr/bin/env bash
# Two real games meet in the lobby of the setup screen, each in a network
# namespace of its own with its own X server, HOME and "ipaddress": the host
# holds the four-human scenario (lobby_scenario.sh) and the clicks and typed
# text of lobby_screen_steps.sh drive both (LOBBY_STEPS picks steps; a failed
# one keeps its captures in LOBBY_KEEP when set).
#   FVN_BIN, FVNTOOL_BIN, X_CLOSE_WINDOW_BIN, FVN_SOURCE_DIR, FVN_BUILD_SAMPLE.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/netns.sh"
netns_enter "$0" "$@"

netns_make 2
FVNTOOL=$FVNTOOL_BIN
. "$here/lobby_scenario.sh"
make_lobby_scenario Ridgeway
# An X server for each machine; the games reach them through their sockets'
# files, so each takes a number whose file no other server holds (from this
# namespace the servers of the others cannot be seen).
free_display() {
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}
display_a=$(free_display $((200 + $$ % 500)))
display_b=$(free_display $((display_a + 1)))
"$here/../support/with_xvfb.sh" --size 1100x840 --display "$display_a" \
  bash -c 'export DISPLAY_A=$DISPLAY; exec "$0" --size 1100x840 --display "$1" bash "$2"' \
  "$here/../support/with_xvfb.sh" "$display_b" "$here/lobby_screen_steps.sh"
