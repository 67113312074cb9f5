#!/usr/bin/env bash
# fvntool world run's time lines on the sample scenario: the golden five-year
# trace still comes out;
# two runs with one seed give identical traces and another seed differs;
# compare names the first differing day end; bad time lines are refused.
. "$(dirname "$0")/e2e_lib.sh"

# The runs start on the sample scenario, found through the data set.
export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"

golden="$FVN_SOURCE_DIR/tests/e2e/golden"
expect_status 0 "$FVNTOOL_BIN" world run --seed 1830 --trace five.trace "$golden/clock_five_years.script"
grep -q '^at 1835-01-01T00:00 ' out.txt || fail "the run does not end on 1 January 1835"
expect_status 0 "$FVNTOOL_BIN" world compare "$golden/clock_five_years.trace" five.trace
grep -q '^identical (1680 day ends)$' out.txt || fail "the trace differs from the golden trace: $(cat out.txt)"

cat > two.txt <<'SCRIPT'
scenario
date 1830-01-01T12:00
days 3
until 1832-01-01
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run --seed 7 --step 17 --trace a.trace two.txt
expect_status 0 "$FVNTOOL_BIN" world run --seed 7 --step 17 --trace b.trace two.txt
expect_status 0 "$FVNTOOL_BIN" world compare a.trace b.trace
grep -q '^identical (672 day ends)$' out.txt || fail "one seed gave two traces: $(cat out.txt)"
# The frame size does not change what happens at the day ends.
expect_status 0 "$FVNTOOL_BIN" world run --seed 7 --step 1440 --trace c.trace two.txt
expect_status 0 "$FVNTOOL_BIN" world compare a.trace c.trace
expect_status 0 "$FVNTOOL_BIN" world run --seed 8 --trace d.trace two.txt
expect_status 1 "$FVNTOOL_BIN" world compare a.trace d.trace
grep -q '^differ at day end 1 (1830-01-02T00:00): seed$' out.txt || fail "compare: $(cat out.txt)"
# A day line is written when its day end is over: the end of day 7 at 00:00 of day 8.
grep -q '^day [0-9]* 1830-01-08T00:00 ' a.trace || fail "no day end after day 7"
grep -q '^end ' a.trace || fail "no final minute"

# A ten-year run saved at the start of year 4, loaded in a fresh process and
# continued with the seed its trace ended with, traces as the run that went on.
printf 'scenario\nuntil 1840-01-01\n' > full.txt
printf 'scenario\nuntil 1833-01-01\nsave %s/year4.gm2\n' "$PWD" > part1.txt
expect_status 0 "$FVNTOOL_BIN" world run --seed 9 --trace full.trace full.txt
expect_status 0 "$FVNTOOL_BIN" world run --seed 9 --trace part1.trace part1.txt
seed=$(sed -n 's/^end [0-9]* seed=//p' part1.trace)
[ -n "$seed" ] || fail "the trace does not end with the seed"
printf 'load %s/year4.gm2\nseed %s\nuntil 1840-01-01\n' "$PWD" "$seed" > part2.txt
expect_status 0 "$FVNTOOL_BIN" world run --trace part2.trace part2.txt
{ grep -v '^end' part1.trace; cat part2.trace; } > joined.trace
expect_status 0 "$FVNTOOL_BIN" world compare full.trace joined.trace
grep -q '^identical (3360 day ends)$' out.txt || fail "the continued run differs: $(cat out.txt)"
# Two runs with one seed save identical games.
printf 'scenario\nuntil 1831-01-01\nsave %s/again.gm2\n' "$PWD" > again.txt
expect_status 0 "$FVNTOOL_BIN" world run --seed 9 again.txt
cp again.gm2 first.gm2
expect_status 0 "$FVNTOOL_BIN" world run --seed 9 again.txt
cmp -s again.gm2 first.gm2 || fail "one seed saved two different games"

# Refusals: a date in the past, a malformed date, time before a world, bad options.
printf 'new 8 8\nuntil 1829-01-01\n' > past.txt
expect_status 1 "$FVNTOOL_BIN" world run past.txt
grep -q 'before the game date' err.txt || fail "a past date is not refused: $(cat err.txt)"
printf 'new 8 8\ndate 1830-02-29\n' > bad.txt
expect_status 1 "$FVNTOOL_BIN" world run bad.txt
printf 'days 1\n' > none.txt
expect_status 1 "$FVNTOOL_BIN" world run none.txt
expect_status 1 "$FVNTOOL_BIN" world run --step 0 two.txt
expect_status 1 "$FVNTOOL_BIN" world run --seed x two.txt
expect_status 1 "$FVNTOOL_BIN" world compare a.trace missing.trace
echo "PASS"
