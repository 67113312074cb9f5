#!/usr/bin/env bash
# Buying a train and giving it a new engine by command on the sample scenario
# in 1860: a model not offered yet (the electric one of 1973) or no longer
# (the first engine, withdrawn after 1851) is refused and changes nothing, so
# the run traces exactly as the run without those commands; models on offer
# are bought and fitted. Replaying the recorded log, refused commands
# included, gives the same trace and the same trains (a time line lies
# between each list of trains and the next command, as a replay posts the
# commands of a minute when the clock reaches it).
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"

cat > full.txt <<'SCRIPT'
scenario
route 1 1 2 2 company 1
date 1860-01-01
days 2
CMD_BUILD company=1 x=9 y=31 type=0 style=-1
days 2
CMD_BUY_TRAIN company=1 model=7
CMD_BUY_TRAIN company=1 model=3
CMD_BUY_TRAIN company=1 model=0
days 2
trains
days 1
CMD_REPLACE_ENGINE train=1 model=3
CMD_REPLACE_ENGINE train=1 model=0
days 30
trains
days 1
CMD_REPLACE_ENGINE train=1 model=61
days 2
trains
SCRIPT
# The same without the four refused commands, and without any command.
grep -Ev 'model=(3|0)$' full.txt > offered.txt
grep -v '^CMD_' full.txt > replay.txt
[ "$(grep -c '^CMD_' offered.txt)" -eq 3 ] || fail "the offered script does not hold three commands"

expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace full.trace --record-commands full.log full.txt
grep '^train ' out.txt > full.trains
[ "$(wc -l < full.trains)" -eq 3 ] || fail "not one train listed three times: $(cat out.txt)"
[ "$(cut -d' ' -f2 full.trains | sort -u)" = 1 ] || fail "a refused purchase bought a train: $(cat full.trains)"
cars() { sed -n "${1}p" full.trains | sed -E 's/.* cars ([0-9 ]+).*/\1/'; }
[ "$(cars 1)" = "$(cars 2)" ] || fail "a refused engine was fitted: $(cat full.trains)"
[ "$(cars 2)" != "$(cars 3)" ] || fail "the engine on offer was not fitted: $(cat full.trains)"

expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace offered.trace offered.txt
grep '^train ' out.txt > offered.trains
cmp -s full.trains offered.trains || fail "the refused commands changed the trains"
expect_status 0 "$FVNTOOL_BIN" world compare full.trace offered.trace
grep -q '^identical ' out.txt || fail "the refused commands changed the run: $(cat out.txt)"

# The log holds all five purchase and engine commands; replayed, the same
# two of them run.
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace replay.trace --commands full.log replay.txt
grep '^train ' out.txt > replay.trains
cmp -s full.trains replay.trains || fail "the replay bought or fitted otherwise: $(cat replay.trains)"
expect_status 0 "$FVNTOOL_BIN" world compare full.trace replay.trace
grep -q '^identical ' out.txt || fail "the replay traced otherwise: $(cat out.txt)"
# The number of records of a command type in a command log.
count_records() {  # count_records LOG TYPE
  local off=0 n=0 total type size
  total=$(stat -c %s "$1")
  while [ "$off" -lt "$total" ]; do
    type=$(od -An -t d4 -j $((off + 4)) -N4 "$1" | tr -d ' ')
    size=$(od -An -t d4 -j $((off + 8)) -N4 "$1" | tr -d ' ')
    [ "$type" = "$2" ] && n=$((n + 1))
    off=$((off + 4 + size))
  done
  echo "$n"
}
[ "$(count_records full.log 25)" -eq 3 ] || fail "the log does not hold the three purchases"
[ "$(count_records full.log 32)" -eq 3 ] || fail "the log does not hold the three engine commands"
echo "PASS"
