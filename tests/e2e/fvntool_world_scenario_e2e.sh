#!/usr/bin/env bash
# fvntool world run's scenario line: a game starts on the sample scenario,
# found through FVN_DATA or a pack, or on a named file; asked, its seats'
# players bear their profiles' names; the start names the scenario in the saved game; bad files and seat counts are refused with
# status 1 and their reason.
. "$(dirname "$0")/e2e_lib.sh"

sample="$(dirname "$FVN_BIN")/sample"
pack="$sample/data/fvn.pk2"
[ -f "$sample/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"
cp "$sample/maps/Green Valley.mp2" valley.mp2

# The default is the sample scenario, found through FVN_DATA. Its first seat
# takes the human; its two optional seats stay empty and their players leave.
printf 'scenario\nbooks\nsave %s/started.gm2\n' "$PWD" > default.txt
FVN_DATA="$sample" expect_status 0 "$FVNTOOL_BIN" world run --seed 3 default.txt
grep -q '^started Green Valley 64x64 players=1 humans=1$' out.txt || fail "the sample scenario did not start: $(cat out.txt)"
[ "$(grep '^player ' out.txt | cut -d' ' -f2 | tr '\n' ,)" = "1," ] || fail "the human is not seat 0's player: $(cat out.txt)"
# Two humans and a computer fill the three seats.
printf 'scenario humans=2 computers=1 names=1\nbooks\n' > three.txt
FVN_DATA="$sample" expect_status 0 "$FVNTOOL_BIN" world run --seed 3 three.txt
grep -q '^started Green Valley 64x64 players=3 humans=1$' out.txt || fail "three seats: $(cat out.txt)"
[ "$(grep -c '^player ' out.txt)" -eq 3 ] || fail "three seats, three players: $(cat out.txt)"
# Asked with names=1, each is seated under its profile's name, a text of the
# language, as the game seats them: none nameless, no two alike.
names=$(sed -nE 's/^player [0-9]+ (.*) cash=.*/\1/p' out.txt | sed '/^$/d')
[ "$(grep -c . <<<"$names")" -eq 3 ] && [ "$(sort -u <<<"$names" | wc -l)" -eq 3 ] ||
  fail "three seats, three names: $(grep '^player ' out.txt)"
while read -r name; do
  grep -qF "\"$name\"" "$FVN_SOURCE_DIR/data/texts/english.lng" || fail "'$name' is no text of the language"
done <<<"$names"
# The saved game records the scenario it was started from.
grep -aq 'Green Valley' started.gm2 || fail "the saved game does not name its scenario"

# The same through a pack option, and through the file itself: one seed, one run.
printf 'scenario pack=%s\ndays 40\n' "$pack" > bypack.txt
printf 'scenario valley.mp2\ndays 40\n' > byfile.txt
env -u FVN_DATA "$FVNTOOL_BIN" world run --seed 3 --trace bypack.trace bypack.txt > out.txt 2> err.txt ||
  fail "the pack option did not find the sample scenario: $(cat err.txt)"
expect_status 0 "$FVNTOOL_BIN" world run --seed 3 --trace byfile.trace byfile.txt
grep -q '^started Green Valley 64x64 ' out.txt || fail "the named file did not start: $(cat out.txt)"
expect_status 0 "$FVNTOOL_BIN" world compare bypack.trace byfile.trace
grep -q '^identical (40 day ends)$' out.txt || fail "one scenario gave two runs: $(cat out.txt)"
# A started game is not the loaded scenario: the start set-up ran (it draws).
printf 'load valley.mp2\ndays 40\n' > loaded.txt
expect_status 0 "$FVNTOOL_BIN" world run --seed 3 --trace loaded.trace loaded.txt
expect_status 1 "$FVNTOOL_BIN" world compare byfile.trace loaded.trace

# Refusals: no data set, a damaged file, a missing file, too many seats, a bad field.
printf 'scenario\n' > nodata.txt
env -u FVN_DATA "$FVNTOOL_BIN" world run nodata.txt > out.txt 2> err.txt && fail "no data set was accepted"
grep -q 'no data set' err.txt || fail "no data set: $(cat err.txt)"
head -c 3000 valley.mp2 > cut.mp2
printf 'scenario cut.mp2\n' > cut.txt
expect_status 1 "$FVNTOOL_BIN" world run cut.txt
grep -q 'refused (text [0-9]*)' err.txt || fail "a damaged scenario is not refused by name: $(cat err.txt)"
printf 'scenario missing.mp2\n' > missing.txt
expect_status 1 "$FVNTOOL_BIN" world run missing.txt
grep -q "'missing.mp2' cannot be read" err.txt || fail "a missing scenario: $(cat err.txt)"
printf 'scenario valley.mp2 humans=20 computers=13\n' > seats.txt
expect_status 1 "$FVNTOOL_BIN" world run seats.txt
grep -q 'at most 32 seats' err.txt || fail "33 seats were accepted: $(cat err.txt)"
printf 'scenario valley.mp2 humans=x\n' > field.txt
expect_status 1 "$FVNTOOL_BIN" world run field.txt
echo "PASS"
