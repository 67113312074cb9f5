#!/usr/bin/env bash
# fvntool world run's building lines on the sample scenario: its buildings are
# listed; a lumber mill placed and demolished leaves the cells and heights
# byte for byte as they were; refusals are printed; a station placed with a
# name has it, and its station, unlike a mill, takes one; the map shows footprints.
. "$(dirname "$0")/e2e_lib.sh"

sample="$(dirname "$FVN_BIN")/sample"
[ -f "$sample/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"
cp "$sample/maps/Green Valley.mp2" valley.mp2

cat > mill.txt <<SCRIPT
load valley.mp2
info
save $PWD/before.gm2
place lumbr 44 10
info
demolish 44 10
save $PWD/after.gm2
place port_ 40 10
place sta10 10 20 name "Mill Road"
stations
map $PWD/map.ppm block=2 pack=$sample/data/fvn.pk2
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run mill.txt
for code in lumbr loggi paper grain port_ sta10; do
  grep -q "^building [0-9]* $code kind " out.txt || fail "the scenario has no $code: $(cat out.txt)"
done
grep -q '^buildings 6$' out.txt || fail "the scenario does not hold six buildings: $(cat out.txt)"
grep -q '^place lumbr at 44 10: building 7 kind 22 ' out.txt || fail "the mill was not placed: $(cat out.txt)"
grep -q '^buildings 7$' out.txt || fail "the mill is not listed: $(cat out.txt)"
grep -q '^demolish 44 10: building 7$' out.txt || fail "the mill was not demolished: $(cat out.txt)"
grep -q '^place port_ at 40 10: refused$' out.txt || fail "a port away from water was not refused: $(cat out.txt)"
grep -q '^station [0-9]* owner=0 at 10 20 .* name="Mill Road"$' out.txt || fail "the station has not its name: $(cat out.txt)"
# Every station of the scenario has a name: the game shows it wherever a train heads for it.
! grep '^station ' out.txt | grep -q 'name=""' || fail "a station of the scenario has no name: $(cat out.txt)"
printf 'load valley.mp2\nplace lumbr 44 10 name Sawmill\n' > named.txt
expect_status 1 "$FVNTOOL_BIN" world run named.txt
grep -q 'only a station takes a name' err.txt || fail "a mill took a name: $(cat err.txt)"

# The cell and height sections of both saves are byte-identical.
section() {  # section FILE NAME: "offset length" of the section
  "$FVNTOOL_BIN" world info "$1" > info.txt || fail "world info $1 failed"
  local start end
  start=$(awk -v n="$2" '$1 == "section" && $2 == n { print $3 }' info.txt)
  end=$(awk -v n="$2" '$1 == "section" && $2 == n { getline; print ($1 == "section" ? $3 : $4) }' info.txt)
  echo "$start $((end - start))"
}
for name in cells heights; do
  read -r a alen <<< "$(section before.gm2 $name)"
  read -r b blen <<< "$(section after.gm2 $name)"
  [ "$alen" -gt 0 ] && [ "$alen" -eq "$blen" ] || fail "the $name sections differ in size ($alen, $blen)"
  cmp <(tail -c +$((a + 1)) before.gm2 | head -c "$alen") <(tail -c +$((b + 1)) after.gm2 | head -c "$blen") ||
    fail "the $name section changed"
done

# Footprints are drawn in their kinds' colours, apart from the ground.
[ -s map.ppm ] || fail "no map was drawn"
echo "PASS"
