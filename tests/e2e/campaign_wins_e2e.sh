#!/usr/bin/env bash
# The first chapter of each campaign won at gold by a command script
# (tests/e2e/campaign/first_chapter.script): no medal before the first month
# end, gold at it, and the later medals and the deadline change nothing; the
# game saved after it loads with the gold; two runs give identical traces and
# saves. The chapter's two-button offer applies the list of the answer taken,
# and the choice and start kind a chapter is started with are what its
# events read.
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
script="$FVN_SOURCE_DIR/tests/e2e/campaign/first_chapter.script"
expect_status 0 "$FVNTOOL_BIN" tables campaigns
firsts=$(awk '$1 == "campaign" && $3 == 0 { print $NF }' out.txt)
[ "$(wc -w <<<"$firsts")" -eq 2 ] || fail "the first chapters: $firsts"

for file in $firsts; do
  path="$FVN_DATA/$file"
  printf 'scenario "%s" local=1\ninclude %s\n' "$path" "$script" > win.txt
  expect_status 0 "$FVNTOOL_BIN" world run --strict --seed 7 --trace a.trace win.txt
  cp out.txt a.txt
  cp won.gm2 a.gm2
  grep '^outcome' a.txt > outcomes.txt
  gold=$(sed -n '2p' outcomes.txt)
  [ "$(head -1 outcomes.txt)" = 'outcome level=0 handled=0 ""' ] || fail "$file: a medal before the month end: $(cat outcomes.txt)"
  grep -qx 'outcome level=3 handled=0 "Gold! First_Line has done all the board asked, and early."' <<<"$gold" ||
    fail "$file: no gold at the month end: $(cat outcomes.txt)"
  [ "$(tail -1 outcomes.txt)" = "$gold" ] || fail "$file: a later event changed the outcome: $(cat outcomes.txt)"
  # The month end: day 28 of January lies between the two outcome lines.
  grep -q '^at [0-9]*-01-22T' a.txt && grep -q '^at [0-9]*-02-04T' a.txt || fail "$file: the dates: $(grep '^at ' a.txt)"
  # The first option, taken by default: the founding grant (other income).
  grep -q '^income 1 .* 4=100000.00 ' a.txt || fail "$file: no grant: $(grep '^income' a.txt)"
  # The offer was accepted: the first answer's list.
  grep -q '^eval 1 ' a.txt || fail "$file: the first answer: $(grep '^eval' a.txt)"

  printf 'load won.gm2\noutcome\n' > reload.txt
  expect_status 0 "$FVNTOOL_BIN" world run reload.txt
  grep -q '^outcome level=3 ' out.txt || fail "$file: the saved game: $(grep outcome out.txt)"

  expect_status 0 "$FVNTOOL_BIN" world run --strict --seed 7 --trace b.trace win.txt
  cmp -s a.txt out.txt || fail "$file: two runs printed differently"
  cmp -s a.gm2 won.gm2 || fail "$file: two runs saved differently"
  expect_status 0 "$FVNTOOL_BIN" world compare a.trace b.trace
  grep -q '^identical' out.txt || fail "$file: two runs differ: $(cat out.txt)"

  # The offer declined: the second answer's list.
  printf 'scenario "%s" local=1\nchoose 2\ninclude %s\n' "$path" "$script" > decline.txt
  expect_status 0 "$FVNTOOL_BIN" world run --strict --seed 7 decline.txt
  grep -q '^eval 2 ' out.txt || fail "$file: the second answer: $(grep '^eval' out.txt)"

  # Started with the second option and the hardest start: what the
  # chapter's events read, and the option's own event at the start.
  printf 'scenario "%s" local=1 choice=1 start-kind=2\neval "CampaignChoice1To3"\neval "CampaignDifficulty1To3"\nevents\n' "$path" > choice.txt
  expect_status 0 "$FVNTOOL_BIN" world run choice.txt
  [ "$(grep '^eval' out.txt | cut -d' ' -f2 | tr '\n' ' ')" = "2 3 " ] || fail "$file: choice and kind: $(grep '^eval' out.txt)"
  grep -q '^message [0-9]* 0 0 "Track costs [0-9]* percent less for [0-9]* months\."' out.txt || fail "$file: the option's event: $(grep '^message' out.txt)"
  # Its cut lasts a while: a reversal event waits for its month.
  grep -q '^event .* effects1=9:[1-9]' out.txt || fail "$file: no reversal of the cut: $(grep '^event' out.txt)"
  printf 'scenario "%s" local=1\n' "$path" > plain.txt
  expect_status 0 "$FVNTOOL_BIN" world run plain.txt
  ! grep -q '"Track costs' out.txt || fail "$file: the second option's event ran on the first option"
done
echo "PASS"
