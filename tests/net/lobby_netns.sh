#!/usr/bin/env bash
# Network games between headless runners, one per network namespace: the
# host makes a scenario only it holds (lobby_scenario.sh), and
# lobby_netns.py starts and plays games on it and compares the machines.
#   FVNTOOL: the fvntool program; FVN_DATA: the sample data set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/netns.sh"
netns_enter "$0" "$@"

netns_make 4
title=Ridgeway
. "$here/lobby_scenario.sh"
make_lobby_scenario $title
# A larger map, whose file takes a while to send over a slow link.
large=Broadmoor
printf 'new 128 128 7\nplayer Ada\nplayer Bo optional=1 allowed=either\nsave %s scenario\n' \
  "$NETNS_DIR/home1/.tarn/fvn/maps/$large.mp2" >"$NETNS_DIR/large.txt"
HOME=$NETNS_DIR/home1 "$FVNTOOL" world run "$NETNS_DIR/large.txt" >/dev/null
python3 "$here/lobby_netns.py" "$FVNTOOL" "$title" "$large"
