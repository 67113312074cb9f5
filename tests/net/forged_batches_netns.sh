#!/usr/bin/env bash
# Command batches forged from the host's address against a running pair of
# headless runners in network namespaces (forged_batches_netns.py).
#   FVNTOOL: the fvntool program; FVN_DATA: the sample data set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/netns.sh"
netns_enter "$0" "$@"

netns_make 3
. "$here/lobby_scenario.sh"
make_lobby_scenario Ridgeway
python3 "$here/forged_batches_netns.py" "$FVNTOOL" Ridgeway "$@"
