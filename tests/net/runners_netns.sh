#!/usr/bin/env bash
# A scene of headless runners in network namespaces on the lobby scenario
# "Ridgeway", played by a Python script of this folder:
#   runners_netns.sh SCENE.py [ARGS...]
# (strangers_netns.py: a stranger who forges source addresses, and a host
# leaving a game of three; forged_batches_netns.py: command batches forged
# from the host's address against a running pair).
#   FVNTOOL: the fvntool program; FVN_DATA: the sample data set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/netns.sh"
netns_enter "$0" "$@"

netns_make 3
. "$here/lobby_scenario.sh"
make_lobby_scenario Ridgeway
scene=$1
shift
python3 "$here/$scene" "$FVNTOOL" Ridgeway "$@"
