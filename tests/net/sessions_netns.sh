#!/usr/bin/env bash
# Network sessions between headless runners, one per network namespace on
# one bridge (10.77.0.1..4); sessions_netns.py writes their scripts, runs
# them side by side and compares what they print.
#   FVNTOOL: the fvntool program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/netns.sh"
netns_enter "$0" "$@"

netns_make 4
python3 "$here/sessions_netns.py" "$FVNTOOL"
