#!/usr/bin/env bash
# Network games between headless runners, one per network namespace: the
# host makes a scenario only it holds (its seats admit four humans; the last
# player, always a computer, chairs a company), and
# lobby_netns.py starts and plays games on it and compares the machines.
#   FVNTOOL: the fvntool program; FVN_DATA: the sample data set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/netns.sh"
netns_enter "$0" "$@"

netns_make 4
title=Ridgeway
mkdir -p "$NETNS_DIR/home1/.tarn/fvn/maps" "$NETNS_DIR/home1/.tarn/fvn/games"
cat >"$NETNS_DIR/make.txt" <<SCRIPT
new 32 32
player Ada
player Bo optional=1 allowed=either
player Cy optional=1 allowed=either
player Di optional=1 allowed=either
player Ed optional=1 allowed=either
player Flo optional=1 allowed=either
found 6 60000 Ridge Line
options market=1
save $NETNS_DIR/home1/.tarn/fvn/maps/$title.mp2 scenario
SCRIPT
HOME=$NETNS_DIR/home1 "$FVNTOOL" world run "$NETNS_DIR/make.txt" >/dev/null
# A larger map, whose file takes a while to send over a slow link.
large=Broadmoor
printf 'new 128 128 7\nplayer Ada\nplayer Bo optional=1 allowed=either\nsave %s scenario\n' \
  "$NETNS_DIR/home1/.tarn/fvn/maps/$large.mp2" >"$NETNS_DIR/large.txt"
HOME=$NETNS_DIR/home1 "$FVNTOOL" world run "$NETNS_DIR/large.txt" >/dev/null
python3 "$here/lobby_netns.py" "$FVNTOOL" "$title" "$large"
