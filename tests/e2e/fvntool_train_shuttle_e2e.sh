#!/usr/bin/env bash
# A train shuttles between two stations for a game year through fvntool
# world run's command lines: a company founded by command, two stations joined
# by track, a train bought and placed by command. Its head stands in the
# middle of each station's entrance on every visit, the visits alternate,
# no train check fails after any step, and two runs trace the same.
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"

{
  echo "scenario"
  echo "player Ada Lovelace"
  echo "CMD_FOUND_COMPANY player=4 name=Shuttle capital=500000 investment=100000 logo=1"
  echo "days 1"
  echo "CMD_BUILD company=1 x=3 y=29 type=0 style=-1"
  echo "CMD_BUILD company=1 x=13 y=29 type=0 style=-1"
  echo "days 1"
  # The line joins the two stations' entrances, where their track stubs lie.
  echo "CMD_LAY_TRACK company=1 startX=3 startY=30 endX=13 endY=30 startDir=-1 goalSide=-1 options=10"
  echo "days 1"
  echo "CMD_BUY_TRAIN company=1 model=0"
  # Leave each station once its work is done, so that the visits come often.
  echo "CMD_SET_STOP_WAIT train=1 stop=0 rule=0"
  echo "CMD_SET_STOP_WAIT train=1 stop=1 rule=0"
  echo "days 1"
  echo "CMD_REPLAN_TRAIN train=1"
  echo "watch"
  echo "years 1"
  echo "trains"
} > shuttle.txt

expect_status 0 "$FVNTOOL_BIN" world run --seed 7 --trace a.trace shuttle.txt
cp out.txt a.out
grep -q '^train 1 company=1 .* head=' a.out || fail "the train is not on the track: $(grep '^train' a.out)"
! grep -q '^fault ' a.out || fail "a train check failed: $(grep -m3 '^fault ' a.out)"
grep '^visit ' a.out | sed 's/.* station=\([0-9]*\) x=\([0-9]*\) y=\([0-9]*\)$/\1 \2 \3/' > visits.txt
# Each leg starts from rest and the engine takes weeks to reach its speed.
[ "$(wc -l < visits.txt)" -ge 4 ] || fail "fewer than four station visits in a year: $(cat visits.txt)"
# Each visit is at its station's entrance, and the stations alternate.
awk '$1 == 2 && ($2 != 3 || $3 != 30) { exit 1 } $1 == 3 && ($2 != 13 || $3 != 30) { exit 1 }
     $1 != 2 && $1 != 3 { exit 1 } NR > 1 && $1 == last { exit 1 } { last = $1 }' visits.txt ||
  fail "visits outside the entrances or not alternating: $(tr '\n' ';' < visits.txt)"

expect_status 0 "$FVNTOOL_BIN" world run --seed 7 --trace b.trace shuttle.txt
cmp -s a.out out.txt || fail "two runs printed differently"
expect_status 0 "$FVNTOOL_BIN" world compare a.trace b.trace
grep -q '^identical ' out.txt || fail "two runs traced differently: $(cat out.txt)"
echo "ok"
