#!/usr/bin/env bash
# A stranger who forges source addresses, and a host leaving a game of
# three, between headless runners in network namespaces (strangers_netns.py).
#   FVNTOOL: the fvntool program; FVN_DATA: the sample data set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/netns.sh"
netns_enter "$0" "$@"

netns_make 3
. "$here/lobby_scenario.sh"
make_lobby_scenario Ridgeway
python3 "$here/strangers_netns.py" "$FVNTOOL" Ridgeway "$@"
