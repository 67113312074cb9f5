#!/usr/bin/env bash
# Five game years of three railways (tests/e2e/ledger_years/ledger_years.script)
# run by the runner built for tests, whose journal checks every company's and
# player's books against every money movement at each month end: the run
# ends with "journal ok" after 60 month ends, salaries and dividends having
# been paid and received; every train earned; the commands of the script took
# effect (stock issued and bought back, bonds issued and one repaid, a manager
# hired, an industry bought, a bankruptcy declared, a company bought by
# another): the run is strict, so a refused command ends it.
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"
script="$FVN_SOURCE_DIR/tests/e2e/ledger_years/ledger_years.script"

expect_status 0 "$FVNTOOL_JOURNAL_BIN" world run --strict --seed 1830 "$script"
cp out.txt run.txt
line=$(grep '^journal ok ' run.txt) || fail "no journal verdict: $(grep journal run.txt)"
months=$(sed -E 's/.* months=([0-9]+) .*/\1/' <<<"$line")
salaries=$(sed -E 's/.* salaries=([0-9]+) .*/\1/' <<<"$line")
dividends=$(sed -E 's/.* dividends=([0-9]+) .*/\1/' <<<"$line")
[ "$months" -ge 60 ] || fail "only $months month ends checked: $line"
[ "$salaries" -ge 150 ] || fail "too few salaries: $line"
[ "$dividends" -ge 10 ] || fail "too few dividends: $line"
grep -q ' mergers=1' <<<"$line" || fail "no merger paid out: $line"

# Every company's trains earned in the five years (lifetime category 0).
for c in 1 2 3; do
  grep -qE "^income $c 0=[1-9][0-9]*\.[0-9]+ " run.txt || fail "company $c earned nothing: $(grep '^income' run.txt)"
done
# The commands took effect.
grep -A3 '^company 2 ' run.txt | grep -q '^  manager=25 ' || fail "East_Line hired no manager: $(grep -A2 '^company 2' run.txt)"
grep -A1 '^company 1 ' run.txt | tail -1 | grep -qE ' industries=[1-9]' || fail "no industry bought: $(grep -A1 '^company 1' run.txt)"
grep -m1 '^company 1 Main_Road ' run.txt | grep -q ' shares=10000 ' ||
  fail "stock issue and buy-back: $(grep '^company 1' run.txt)"
grep -A4 '^company 2 ' run.txt | tail -1 | grep -q '^  bond 0 amount=500000 ' ||
  fail "East_Line holds no bond: $(grep -A4 '^company 2' run.txt)"
grep -A4 '^company 3 ' run.txt | tail -1 | grep -q '^  bond 0 amount=250000 ' ||
  fail "no bankruptcy halved West_Line's bond: $(grep -A4 '^company 3' run.txt)"
# The merger: West_Line is gone, its chairman paid and holding nothing, its
# halved bond Main_Road's.
tail -n 30 run.txt | grep -q '^company 3 ' && fail "West_Line still trades: $(tail -n 30 run.txt)"
tail -n 30 run.txt | grep -q '^player 6 Carol cash=[0-9.]*$' || fail "Carol kept her shares: $(grep '^player 6' run.txt)"
tail -n 30 run.txt | grep -A4 '^company 1 ' | grep -q '^  bond 0 amount=250000 ' ||
  fail "Main_Road did not take over the bond: $(tail -n 30 run.txt)"

# A short run: one month end checked.
printf 'scenario\njournal on\nplayer Dora human=1\nCMD_FOUND_COMPANY player=4 name=Short capital=500000 investment=0\ndays 40\njournal check\n' > short.txt
expect_status 0 "$FVNTOOL_JOURNAL_BIN" world run --seed 3 short.txt
grep -q '^journal ok months=2 ' out.txt || fail "a short run: $(cat out.txt)"
echo "PASS"
