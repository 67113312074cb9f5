#!/usr/bin/env bash
# The game's UDP link between machines: three network namespaces on one
# bridge (10.77.0.1..3), probes of the game's link in the first two and the
# Python test peer in the third; udp_netns.py drives them.
#   PROBE: the udp_probe program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/netns.sh"
netns_enter "$0" "$@"

netns_make 3
python3 "$here/udp_netns.py" "$PROBE" "$here/udp_peer.py"
