#!/usr/bin/env bash
# The campaigns' 36 chapters in the sample data set: the campaign table names
# exactly the files written; each loads at the current version with the
# campaign flag, a sketch preview, a size no built-in repair matches, counts
# that admit one player and a name of its own (the default scenario has
# neither flag nor sketch); loading and saving it leaves its events byte for
# byte as they were; every condition compiles. Started with its chairman
# local, each shows its briefing, gives its report and, left idle, is lost
# with its own text when the deadline's year begins, not before. Each
# campaign's chapter scripts use every trigger, message kind and family of
# keywords, a temporary modifier, a two-button choice and variables. (That
# the sample set made again holds the same scenario files, and every other
# file, fvntool_sample_e2e.sh checks: it makes the whole set from its
# sources and compares it with the build's.)
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
byte() { od -An -tu1 -j"$2" -N1 "$1" | tr -d ' '; }

expect_status 0 "$FVNTOOL_BIN" tables campaigns
grep '^campaign ' out.txt > table.txt
[ "$(wc -l < table.txt)" -eq 36 ] || fail "the table has $(wc -l < table.txt) rows"
awk '{ print $NF }' table.txt | sort > named.txt
(cd "$FVN_DATA" && printf '%s\n' maps/*) | grep -vx 'maps/Green Valley.mp2' | sort > written.txt
diff named.txt written.txt > diff.txt || fail "the table and the written files differ: $(cat diff.txt)"

# The default scenario: no campaign flag, a picture preview.
expect_status 0 "$FVNTOOL_BIN" world info "$FVN_DATA/maps/Green Valley.mp2"
grep -qx 'version 9032' out.txt && grep -qx 'header campaignGame=0' out.txt || fail "the default scenario: $(head -3 out.txt)"
[ "$(byte "$FVN_DATA/maps/Green Valley.mp2" 34555)" = 0 ] || fail "the default scenario carries a sketch"

: > names.txt
while read -r _ campaign row _ label _ file; do
  path="$FVN_DATA/$file"
  title=$(text_of "$label")
  [ -n "$title" ] || fail "$file: no label text $label"
  where="$file ($title)"
  expect_status 0 "$FVNTOOL_BIN" world info "$path"
  cp out.txt info.txt
  grep -qx 'version 9032' info.txt || fail "$where: $(head -1 info.txt)"
  grep -qx 'header campaignGame=1' info.txt || fail "$where: no campaign flag"
  [ "$(byte "$path" 34555)" = 1 ] || fail "$where: no sketch preview"
  sed -n 's/^name //p' info.txt >> names.txt
  read -r w h < <(sed -n 's/^size \([0-9]*\)x\([0-9]*\)$/\1 \2/p' info.txt)
  [ "$w" -ge 48 ] && [ "$w" -le 160 ] && [ "$h" -ge 48 ] && [ "$h" -le 160 ] || fail "$where: ${w}x$h"
  case "${w}x$h" in 350x350 | 400x300 | 500x500 | 300x300 | 360x350 | 275x275) fail "$where: a repaired size" ;; esac
  read -r pmin pmax hmin hmax < <(sed -n 's/^players \([0-9]*\)-\([0-9]*\) humans \([0-9]*\)-\([0-9]*\) .*/\1 \2 \3 \4/p' info.txt)
  [ "$pmin" -le 1 ] && [ "$pmax" -ge 1 ] && [ "$hmin" -le 1 ] && [ "$hmax" -ge 1 ] || fail "$where: $(grep '^players' info.txt)"
  events=$(sed -n 's/^section events //p' info.txt)

  # Loaded and saved without play, the events stay as they were; then
  # started with its chairman local (one run of the runner, which the
  # sanitizers make slow to start): the briefing, the report, the loss.
  printf 'load %s\nsave again.mp2 scenario\nscenario %s local=1\nevents\nreports\n' "\"$path\"" "\"$path\"" > start.txt
  expect_status 0 "$FVNTOOL_BIN" world run start.txt
  cp out.txt started.txt
  expect_status 0 "$FVNTOOL_BIN" world info again.mp2
  again=$(sed -n 's/^section events //p' out.txt)
  cmp -s <(tail -c +"$((events + 1))" "$path") <(tail -c +"$((again + 1))" again.mp2) || fail "$where: a load and save changed the events"

  lose=$(grep '^event .* effects1=4:1 ' started.txt) || fail "$where: no losing event"
  deadline=$(sed -n 's/.* condition="GameYear >= \([0-9]*\)".*/\1/p' <<<"$lose")
  losetext=$(sed -n 's/.* message="\([^"]*\)".*/\1/p' <<<"$lose")
  start=$(sed -n 's/^header startYear=//p' info.txt)
  [ "$((deadline - start))" -ge 5 ] && [ "$((deadline - start))" -le 15 ] || fail "$where: the deadline $deadline after $start"
  grep -q "^message [0-9]* 6 0 \"$title\. Your board asks you to " started.txt || fail "$where: no briefing: $(grep '^message' started.txt)"
  grep -q "^reports \"$title: " started.txt || fail "$where: the report: $(grep '^reports' started.txt)"

  # Every condition compiles and evaluates, in the scope of the first
  # player, company and territory; then, started again and left idle, the
  # game is lost at the deadline (one run).
  {
    printf 'load %s\n' "\"$path\""
    sed -n 's/^event .* condition="\([^"]*\)" message=.*/eval "\1" company=1 player=1 territory=1/p' started.txt
  } > conditions.txt
  [ "$(grep -c '^eval' conditions.txt)" -eq "$(grep -c '^event ' started.txt)" ] || fail "$where: conditions not read"
  printf 'scenario %s local=1\nuntil %d-12-27\noutcome\nuntil %d-01-01\noutcome\n' "\"$path\"" "$((deadline - 1))" "$deadline" >> conditions.txt
  expect_status 0 "$FVNTOOL_BIN" world run conditions.txt
  ! grep -q '^eval text' out.txt || fail "$where: $(grep '^eval text' out.txt)"
  grep '^outcome' out.txt > outcomes.txt
  [ "$(head -1 outcomes.txt)" = 'outcome level=0 handled=0 ""' ] || fail "$where: before the deadline: $(cat outcomes.txt)"
  [ "$(tail -1 outcomes.txt)" = "outcome level=4 handled=0 \"$losetext\"" ] || fail "$where: at the deadline: $(cat outcomes.txt)"
done < table.txt
[ "$(sort -u names.txt | wc -l)" -eq 36 ] || fail "two chapters share a name: $(sort names.txt | uniq -d)"
! grep -qx 'Green Valley' names.txt || fail "a chapter is named as the default scenario"

# What each campaign's events use, over its chapter scripts.
for c in 0 1; do
  cat "$FVN_SOURCE_DIR"/data/maps/campaign/c${c}_*.txt | grep '^event ' > events$c.txt
  [ "$(wc -l < events$c.txt)" -gt 0 ] || fail "campaign $c: no events"
  for t in 0 1 2 3 4 5 6 7; do grep -q " trigger=$t " events$c.txt || fail "campaign $c: no event of trigger $t"; done
  grep -vq ' messageKind=' events$c.txt || fail "campaign $c: no message box"
  grep -q ' messageKind=1 ' events$c.txt || fail "campaign $c: no newspaper story"
  grep -q ' messageKind=2 .* third="[^"]\+" .* effects2=' events$c.txt || fail "campaign $c: no two-button choice"
  grep -q ' firstPermanent=0 firstDuration=[1-9]' events$c.txt || fail "campaign $c: no temporary modifier"
  grep -Eq ' effects1=(24[1-9]|25[0-9]|26[0-9]|27[0-2]):' events$c.txt || fail "campaign $c: no variable set"
  for k in Random1To10000 GameYear GameVariable Company CompanyTerritory Player PlayerVariable Territory TerritoryVariable \
    InClass CampaignChoice1To3 CampaignDifficulty1To3 StationsVisited MultiPlayer; do
    grep -q "condition=\"[^\"]*$k" events$c.txt || fail "campaign $c: no condition reads $k"
  done
done

echo "PASS"
