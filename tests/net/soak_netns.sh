#!/usr/bin/env bash
# The long run of a network game (not part of ./test.sh): four headless
# runners in namespaces play YEARS game years (10) on the host's scenario
# under 5 % loss and 300 ms latency, each posting commands; the host is killed
# without a word in year 3 and a client in year 6. soak_netns.py reports the
# synch errors, bad packets and the longest stall.
#   tests/net/soak_netns.sh [YEARS]
#   FVNTOOL: the fvntool program (build/test/fvntool); FVN_DATA: the sample data set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${FVNTOOL:=$here/../../build/test/fvntool}"
: "${FVN_DATA:=$here/../../build/test/sample}"
FVNTOOL=$(realpath "$FVNTOOL") FVN_DATA=$(realpath "$FVN_DATA")
export FVNTOOL FVN_DATA
: "${NETNS_TIME_LIMIT:=21600}"
: "${NETNS_RUN_LIMIT:=21000}"
export NETNS_TIME_LIMIT NETNS_RUN_LIMIT
. "$here/../support/netns.sh"
netns_enter "$0" "$@"

netns_make 4
. "$here/lobby_scenario.sh"
make_lobby_scenario Ridgeway
python3 "$here/soak_netns.py" "$FVNTOOL" Ridgeway "${1:-10}"
