#!/usr/bin/env bash
# fvntool world run's company lines on the sample scenario: a player founds a
# company by the found-company command, the books show the capital, shares,
# price, rating and holdings; a 37th company and a capital of 5000 are refused.
# A bond the rating does not allow is issued only while the editing tools are
# on; "announced" counts the calendar's notices as shown up to today.
# The scenario's first seat is player 1 and its two empty seats keep ids 2 and
# 3, so the script's own player is 4.
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"

cat > found.txt <<'SCRIPT'
scenario
player Ada Lovelace
found 4 500000 investment=75000 Valley Railway
books
days 40
books
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 found.txt
grep -q '^player 4 Ada Lovelace cash=100000.00$' out.txt || fail "no player: $(cat out.txt)"
grep -q '^founded 1 Valley Railway logo=[0-9]* shares=10000 price=50$' out.txt || fail "not founded: $(cat out.txt)"
# Rated 4: the cost modifiers of the manager hired at founding (seed 5) move the rating.
grep -q '^company 1 Valley Railway chairman=4 shares=10000 price=50 issue=50 rating=4 dividend=0.5$' out.txt ||
  fail "the books: $(cat out.txt)"
grep -q '^  cash=500000.00 .* equity=-500000.00$' out.txt || fail "the accounts: $(cat out.txt)"
grep -q '^player 4 Ada Lovelace cash=0.00 holds 2000 of 1$' out.txt || fail "the founder's shares: $(cat out.txt)"
# One seed, one run.
cp out.txt first.txt
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 found.txt
cmp -s out.txt first.txt || fail "one seed gave two runs"

# Refusals change nothing.
{ echo scenario; echo player Bo; echo found 4 5000 Cheap; for i in $(seq 1 37); do echo "found 4 500000 L$i"; done; } > many.txt
expect_status 0 "$FVNTOOL_BIN" world run many.txt
[ "$(grep -c '^found refused$' out.txt)" -eq 2 ] || fail "refusals: $(grep -c refused out.txt)"
[ "$(grep -c '^founded ' out.txt)" -eq 36 ] || fail "foundings: $(grep -c '^founded' out.txt)"
# Lines before a world, and bad numbers, are named.
printf 'books\n' > early.txt
expect_status 1 "$FVNTOOL_BIN" world run early.txt
grep -q 'no world yet' err.txt || fail "books before a world: $(cat err.txt)"
printf 'scenario\nfound 0 500000\n' > bad.txt
expect_status 1 "$FVNTOOL_BIN" world run bad.txt
# The editing tools lift the rating check of a bond (rated 4, the least is 5).
cat > tools.txt <<'SCRIPT'
scenario
player Ada Lovelace
found 4 500000 investment=75000 Valley Railway
CMD_ISSUE_BOND company=1 amount=500000 term=30
tools 1
CMD_ISSUE_BOND company=1 amount=500000 term=30
tools 0
CMD_ISSUE_BOND company=1 amount=500000 term=30
books
days 70
announced
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 tools.txt
[ "$(grep -c '^  bond ' out.txt)" -eq 1 ] || fail "bonds with and without the tools: $(cat out.txt)"
grep -q '^tools 1$' out.txt && grep -q '^tools 0$' out.txt || fail "the tools lines: $(cat out.txt)"
grep -q '^announced up to 1830-03-15$' out.txt || fail "announced: $(cat out.txt)"
printf 'scenario
tools 2
' > badtools.txt
expect_status 1 "$FVNTOOL_BIN" world run badtools.txt
echo "PASS"
