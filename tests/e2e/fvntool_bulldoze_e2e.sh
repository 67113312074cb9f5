#!/usr/bin/env bash
# The bulldozer through the headless runner on the sample scenario: estimates
# over new track and over the scenario's station print their cost or reason
# and leave the saved game byte-identical to one saved without them; a real
# clearing prints the same cost and changes the save.
. "$(dirname "$0")/e2e_lib.sh"

sample="$(dirname "$FVN_BIN")/sample"
[ -f "$sample/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"
cp "$sample/maps/Green Valley.mp2" gv.mp2

# run NAME LINES...: the sample scenario (its own players 1 to 3 loaded, so
# Ada is 4) with a company's track, the lines, then a save as NAME/game.gm2
# (one file name: the header holds it).
run() {
  local name=$1; shift
  mkdir -p "$name"
  { echo "load gv.mp2"; echo "player Ada"; echo "found 4 60000"; echo "lay 20 25 28 25 company 1"
    printf '%s\n' "$@"; echo "save $name/game.gm2"; } > "$name.txt"
  expect_status 0 "$FVNTOOL_BIN" world run "$name.txt"
  cp out.txt "$name.out"
}

run plain
run estimated "bulldoze 24 25 0 company 1 estimate" "bulldoze 24 25 2 company 1 estimate" \
  "bulldoze 30 30 3 company 1 estimate" "bulldoze 28 25 0 company 2 estimate"
grep -qx 'bulldoze allowed=1 cost=1000 reason=0' estimated.out || fail "the estimate over one cell of track: $(cat estimated.out)"
estimate=$(grep '^bulldoze allowed=1' estimated.out | sed -n 2p)
[ -n "$estimate" ] || fail "the estimate over five cells of track was refused: $(cat estimated.out)"
# The station's building is met before its track: not this company's to demolish.
[ "$(grep '^bulldoze' estimated.out | sed -n 3p)" = 'bulldoze allowed=0 cost=0 reason=7' ] ||
  fail "the estimate over the station was not refused for its building: $(cat estimated.out)"
grep -qx 'bulldoze allowed=0 cost=0 reason=2' estimated.out || fail "another company's estimate was not refused for the owner"
cmp -s plain/game.gm2 estimated/game.gm2 || fail "the estimates changed the saved game"
echo "estimates leave the saved game byte-identical"

run cleared "bulldoze 24 25 2 company 1"
grep -qx "$estimate" cleared.out || fail "the clearing did not cost what its estimate said ($estimate): $(cat cleared.out)"
cmp -s plain/game.gm2 cleared/game.gm2 && fail "the clearing left the saved game as it was"
echo "a real clearing costs what its estimate said and changes the world"
