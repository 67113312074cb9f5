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
# An X server for each machine; the games reach them through their sockets' files.
"$here/../support/with_xvfb.sh" --size 1100x840 bash -c 'export DISPLAY_A=$DISPLAY; exec "$0" --size 1100x840 bash "$1"' \
  "$here/../support/with_xvfb.sh" "$here/lobby_screen_steps.sh"
