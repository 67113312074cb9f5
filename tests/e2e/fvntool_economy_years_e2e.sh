#!/usr/bin/env bash
# The whole economy headless: four computer players and no human on a
# generated 128x128 map with eight cities, every rule on, difficulty 2 and
# the open market, run by the runner built for tests from 1850 for
# FVN_ECONOMY_YEARS game years (3 here; 10 for a release build:
#   FVNTOOL_JOURNAL_BIN=build/release/tests/fvntool_journal FVN_ECONOMY_YEARS=10 \
#     bash tests/e2e/fvntool_economy_years_e2e.sh).
# The computer players found their companies, which build lines and buy
# trains on two-stop schedules that deliver passengers and mail; at every
# month end the books agree with the ledger journal, no turn's company is
# left set, holdings are whole blocks and no stop names a removed or freed
# station. Two runs of one seed trace every day alike and save identical
# games; another seed traces otherwise.
. "$(dirname "$0")/e2e_lib.sh"

years=${FVN_ECONOMY_YEARS:-3}
script() {
  echo "generate $1 128 128 8"
  echo "options difficulty=2 market=1 rules=all"
  echo "date 1850-01-01"
  echo "computer 4 100000 investors"
  echo "journal on"
  echo "invariants on"
  echo "companies monthly"
  echo "years ${2:-$years}"
  echo "companies"
  echo "income"
  echo "invariants check"
  echo "journal check"
  echo "save end.gm2"
}
# Each run in its own folder: the saved game carries its name.
mkdir a b c
script 1850 > a/run.txt
script 1850 > b/run.txt
script 1851 1 > c/run.txt  # another map: its trace parts at once

(cd a && expect_status 0 "$FVNTOOL_JOURNAL_BIN" world run --seed 7 --trace ../a.trace run.txt && cp out.txt ../a.out)
grep -q '^options difficulty=2 market=1$' a.out || fail "the options were not set"
[ "$(grep -c '^computer player [0-9]* cash=100000$' a.out)" -eq 4 ] || fail "not four computer players"

# Computer players founded companies (the map has room for three or four);
# each company is chaired by one of them.
last=$(sed -n '/^at /,$p' a.out | grep -E '^[0-9-]+ company ' || true)
founders=$(echo "$last" | sed -n 's/.* chairman=\([0-9]*\)$/\1/p' | sort -u)
[ "$(echo "$founders" | grep -c .)" -ge 2 ] || fail "fewer than two computer players founded a company: $last"
for p in $founders; do
  grep -q "^computer player $p cash=" a.out || fail "a company is chaired by $p, not a computer player"
done
# The companies built lines and run trains on two-stop schedules between
# stations, which delivered cargo (passengers or mail earned).
built=$(echo "$last" | grep -Ec ' lines=[1-9]' || true)
[ "$built" -ge 2 ] || fail "fewer than two companies built a line: $last"
for c in $(echo "$last" | sed -n 's/^[0-9-]* company \([0-9]*\) .* trains=[1-9][0-9]* .*/\1/p'); do
  grep -Eq "^income $c 0=[1-9][0-9.]* |^income $c 0=[0-9.]* 1=[1-9]" a.out ||
    fail "company $c runs trains but delivered nothing: $(grep "^income $c " a.out)"
done

line=$(grep '^invariants ok ' a.out) || fail "no verdict on the standing rules: $(grep invariant a.out)"
months=$(sed -E 's/.* months=([0-9]+) .*/\1/' <<<"$line")
[ "$months" -ge $((years * 12)) ] || fail "only $months month ends checked: $line"
trains=$(sed -E 's/.* trains=([0-9]+) .*/\1/' <<<"$line")
[ "$trains" -ge 2 ] || fail "fewer than two trains: $line"
grep -q " stops=$((trains * 2)) " <<<"$line" || fail "not every train runs a two-stop schedule: $line"
line=$(grep '^journal ok ' a.out) || fail "no journal verdict: $(grep journal a.out)"
months=$(sed -E 's/.* months=([0-9]+) .*/\1/' <<<"$line")
[ "$months" -ge $((years * 12)) ] || fail "only $months month ends in the journal: $line"

(cd b && expect_status 0 "$FVNTOOL_JOURNAL_BIN" world run --seed 7 --trace ../b.trace run.txt)
expect_status 0 "$FVNTOOL_BIN" world compare a.trace b.trace
grep -q '^identical ' out.txt || fail "two runs traced differently: $(cat out.txt)"
cmp -s a/end.gm2 b/end.gm2 || fail "two runs saved different games"
(cd c && expect_status 0 "$FVNTOOL_JOURNAL_BIN" world run --seed 7 --trace ../c.trace run.txt)
expect_status 1 "$FVNTOOL_BIN" world compare a.trace c.trace
echo "ok"
