#!/usr/bin/env bash
# Scenario events through fvntool world run: a 32 x 32 scenario with one
# human seat and an event of each trigger, started with its player local and
# run two years, shows every message in trigger order at its date; an event
# decides the outcome, which a save keeps; whose eyes the run watches through
# changes the outcome but not the world; and the event lines evaluate,
# fire, gather reports, answer two-button boxes and refuse what does not
# compile.
. "$(dirname "$0")/e2e_lib.sh"

# Each message names its trigger and the year and month it fired in (the
# condition's value, GameYearMonth, with thousands separators).
{
  echo "new 32 32 5"
  echo "player Ada human=1"
  for t in 6 0 1 2 3 4; do
    echo "event trigger=$t runOnce=0 condition=\"GameYearMonth\" message=\"t$t (TRIGGER)\""
  done
  echo 'event trigger=2 condition="GameYearMonth = 183106" message="Won in June" effects1=1:1'
  echo "save events.mp2 scenario"
} > make.txt
expect_status 0 "$FVNTOOL_BIN" world run make.txt
grep -q '^saved events ' out.txt || fail "the scenario was not saved: $(cat out.txt)"

# What the run must print: the start fires 6, 0 and 2; every month end 4 and
# 3 at its start and 2 at its end; in December the year end's 1, then 0 and 2
# of the new year.
ym() { printf "%d,%03d" "$(($1 / 1000))" "$(($1 % 1000))"; }
id() { case $1 in 6) echo 1 ;; 0) echo 2 ;; 1) echo 3 ;; 2) echo 4 ;; 3) echo 5 ;; 4) echo 6 ;; esac; }
line() { echo "message $(id "$1") $1 0 \"t$1 $(ym "$2")\""; }
{
  for t in 6 0 2; do line "$t" 183001; done
  for year in 1830 1831; do
    for month in $(seq 1 12); do
      now=$((year * 100 + month))
      line 4 "$now"
      line 3 "$now"
      if [ "$month" -eq 12 ]; then
        line 1 "$now"
        line 0 "$(((year + 1) * 100 + 1))"
        line 2 "$(((year + 1) * 100 + 1))"
      else
        line 2 "$((now + 1))"
      fi
    done
  done
} > expected.txt

printf 'scenario events.mp2 humans=1 local=1\nyears 2\noutcome\nsave after.gm2\n' > play.txt
expect_status 0 "$FVNTOOL_BIN" world run --trace local.trace play.txt
grep -q '^local player 1 company 0$' out.txt || fail "the human seat's player is not local: $(cat out.txt)"
grep '^message ' out.txt > messages.txt
diff expected.txt messages.txt > diff.txt || fail "the messages differ from their triggers and dates: $(head -20 diff.txt)"
grep -q '^outcome level=1 handled=0 "Won in June"$' out.txt || fail "the outcome: $(grep outcome out.txt)"

# A save keeps the level and its handled flag; the text is this machine's.
printf 'load after.gm2\noutcome\nyearend\n' > reload.txt
expect_status 0 "$FVNTOOL_BIN" world run reload.txt
grep -q '^outcome level=1 handled=0 ' out.txt || fail "the saved outcome: $(cat out.txt)"
# The last year end's report came with the save: two years, no company.
grep -Eq '^yearend valid=1 year=1831 years=2 company=0 economy=[0-4] companies=0 players=[1-9][0-9]? revenue= net= worth=[0-9]+:' out.txt ||
  fail "the saved year-end report: $(grep yearend out.txt)"

# Watched through nobody's eyes, the same events make this machine lose (the
# winner is another player), and the world runs exactly as before.
printf 'scenario events.mp2 humans=1\nyears 2\noutcome\n' > nobody.txt
expect_status 0 "$FVNTOOL_BIN" world run --trace nobody.trace nobody.txt
grep -q '^outcome level=4 ' out.txt || fail "without a local player: $(grep outcome out.txt)"
expect_status 0 "$FVNTOOL_BIN" world compare local.trace nobody.trace
grep -q '^identical (672 day ends)$' out.txt || fail "the outcome changed the world: $(cat out.txt)"

# The event lines on a world of their own.
cat > lines.txt <<'EOF'
new 8 8 9
seed 12
eval "GameYear * 2 + 1"
eval "5 - - 3"
eval "Random1To10000 > 0"
event trigger=7 condition="GameYear" message="Year (TRIGGER)"
event trigger=7 reportWhenFalse=1 condition="0" message="Quoted \"word\" \\ back"
event trigger=3 messageKind=2 runOnce=0 condition="1" message="Choose" second="Left" third="Right" effects1=245:1 effects2=245:2
events
reports
fire 3
choose 2
fire 3
eval "GameVariable1"
EOF
expect_status 0 "$FVNTOOL_BIN" world run lines.txt
grep -q '^eval 3661 seed=' out.txt || fail "eval of arithmetic: $(cat out.txt)"
grep -q '^eval text 127 ' out.txt || fail "eval of a refused condition: $(cat out.txt)"
[ "$(grep '^eval 1 seed=' out.txt | head -1 | cut -d= -f2)" != "$(grep '^eval text 127' out.txt | sed 's/.*seed=//')" ] ||
  fail "a draw left the game generator's seed as it was: $(cat out.txt)"
grep -q '^event 3 trigger=3 .* condition="1" message="Choose" second="Left" third="Right" note="" effects1=245:1 effects2=245:2$' out.txt ||
  fail "events: $(cat out.txt)"
# Without a language file the separator (text 2) is empty.
grep -qF 'reports "Year 1,830Quoted \"word\" \\ back"' out.txt || fail "reports: $(cat out.txt)"
[ "$(grep -c '^message 3 3 2 "Choose"$' out.txt)" -eq 2 ] || fail "the two-button event was not shown twice: $(cat out.txt)"
grep -q '^eval 3 seed=' out.txt || fail "the first button, then the second: $(cat out.txt)"

# An event that does not compile stops the run, naming its line and reason.
printf 'new 8 8 9\nevent condition="GameYear >"\n' > bad.txt
expect_status 1 "$FVNTOOL_BIN" world run bad.txt
grep -q 'bad.txt:2: the condition does not compile: text 127' err.txt || fail "a bad condition: $(cat err.txt)"
printf 'new 8 8 9\nevent message="unclosed\n' > quote.txt
expect_status 1 "$FVNTOOL_BIN" world run quote.txt
grep -q 'quote.txt:2: a quote is not closed' err.txt || fail "an unclosed quote: $(cat err.txt)"
echo "PASS"
