#!/usr/bin/env bash
# A company founded with a logo by the player the run plays (scenario
# local=1): the runner opens the data set's pack, as the game does, so the
# local company's logo bank loads from it; the company is founded with that
# logo and the run goes on to its end.
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"

{
  echo "scenario local=1"
  echo "CMD_FOUND_COMPANY player=1 name=Main_Road capital=500000 investment=100000 logo=3"
  echo "days 2"
  echo "books"
} > found.txt

expect_status 0 "$FVNTOOL_BIN" world run --strict found.txt
grep -q '^local player 1 ' out.txt || fail "no local player: $(head -3 out.txt)"
grep -q '^company 1 Main_Road chairman=1 ' out.txt || fail "the company was not founded: $(grep -i 'company\|fatal' out.txt)"
grep -q '^at ' out.txt || fail "the run did not go on: $(tail -3 out.txt)"
echo "ok"
