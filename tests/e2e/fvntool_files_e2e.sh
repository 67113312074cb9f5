#!/usr/bin/env bash
# fvntool files: the lists the game builds over its folders. A copy of the
# sample set lists its scenario and the campaigns' chapters for the map
# editor's setup list (kind 5); of two scenarios saved by the runner into the
# preferences folder's maps/, one holding a human player and one holding
# none, the single-play scenario list (kind 7) shows only the first, beside
# the sample scenario and without the chapters; a saved game lists under
# kind 1 and not as a scenario. A game saved without a human player is
# listed nowhere, and the runner's save line says so.
. "$(dirname "$0")/e2e_lib.sh"

sample="$(dirname "$FVN_BIN")/sample"
[ -f "$sample/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"
mkdir -p data home
cp -r "$sample/maps" data/
export FVN_DATA=$PWD/data HOME=$PWD/home
prefs=$HOME/.tarn/fvn

expect_status 0 "$FVNTOOL_BIN" files 5
grep -q '^"Green Valley" title="Green Valley" .* size=64x64 ' out.txt || fail "kind 5 does not list the sample scenario: $(cat out.txt)"
chapters=$(find "$sample/maps" -name '#*' | wc -l)
[ "$chapters" -eq 36 ] || fail "the sample set holds $chapters chapters"
grep -qx "$((chapters + 1)) files" out.txt || fail "kind 5 lists other files than the sample scenario and the chapters: $(cat out.txt)"

mkdir -p "$prefs/maps" "$prefs/games"
cat > human.txt <<SCRIPT
new 8 8
player Ada human=1
save $prefs/maps/Crew.mp2 scenario
save $prefs/games/Saved.gm2
SCRIPT
cat > empty.txt <<SCRIPT
new 8 8
save $prefs/maps/Nobody.mp2 scenario
save $prefs/games/Unmanned.gm2
SCRIPT
note="no human player: the setup screen does not list this game"
expect_status 0 "$FVNTOOL_BIN" world run human.txt
! grep -q "^$note\$" out.txt || fail "the game with a human player is said not to be listed: $(cat out.txt)"
expect_status 0 "$FVNTOOL_BIN" world run empty.txt
[ "$(grep -A1 '^saved Unmanned ' out.txt | tail -1)" = "$note" ] || fail "the save without a human player says nothing: $(cat out.txt)"
[ "$(grep -c "^$note\$" out.txt)" = 1 ] || fail "a scenario save is said not to be listed: $(cat out.txt)"

expect_status 0 "$FVNTOOL_BIN" files 7
grep -q '^"Crew" title="Crew" players=1-1 size=8x8 ' out.txt || fail "kind 7 does not list the scenario with a human: $(cat out.txt)"
grep -q '^"Green Valley" title="Green Valley" players=1-3 size=64x64 ' out.txt ||
  fail "kind 7 does not list the sample scenario (1 to 3 humans): $(cat out.txt)"
! grep -q 'Nobody' out.txt || fail "kind 7 lists the scenario without a human: $(cat out.txt)"
grep -q '^2 files$' out.txt || fail "kind 7 lists other files: $(cat out.txt)"

expect_status 0 "$FVNTOOL_BIN" files 5
for name in Crew Nobody "Green Valley"; do
  grep -q "^\"$name\" " out.txt || fail "kind 5 does not list $name: $(cat out.txt)"
done
grep -qx "$((chapters + 3)) files" out.txt || fail "kind 5 lists other files: $(cat out.txt)"
# Sorted by title: Crew, Green Valley, Nobody.
[ "$(grep -E '^"(Crew|Green Valley|Nobody)" ' out.txt | cut -d'"' -f2 | tr '\n' ,)" = "Crew,Green Valley,Nobody," ] ||
  fail "kind 5 is not sorted by title: $(cat out.txt)"

expect_status 0 "$FVNTOOL_BIN" files 1
grep -q '^"Saved" title="Saved" ' out.txt || fail "kind 1 does not list the saved game: $(cat out.txt)"
for kind in 1 4 8; do
  expect_status 0 "$FVNTOOL_BIN" files $kind
  ! grep -q Unmanned out.txt || fail "kind $kind lists the game without a human player: $(cat out.txt)"
done
expect_status 1 "$FVNTOOL_BIN" files 11
echo "fvntool files: ok"
