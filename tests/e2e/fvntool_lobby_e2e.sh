#!/usr/bin/env bash
# fvntool world run's lobby lines on the sample set, as the setup screen makes
# a game on one machine: the record is prepared on "Green Valley" with the
# human on seat 0; opponents are added within the file's limits (a third is
# refused and changes nothing); a preset sets the revenue levels; the start
# seats the computers and makes this machine's seat the local player; one
# setup seed gives one run. The scenario is listed for single play and opens
# over its two towns; the player lines' seat fields make a scenario's seats.
. "$(dirname "$0")/e2e_lib.sh"

sample="$(dirname "$FVN_BIN")/sample"
[ -f "$sample/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"
mkdir -p home
export FVN_DATA=$sample HOME=$PWD/home

# The sample scenario is offered for single play.
expect_status 0 "$FVNTOOL_BIN" files 7
grep -q '^"Green Valley" title="Green Valley" players=1-3 ' out.txt || fail "kind 7 lacks the sample scenario: $(cat out.txt)"

cat > game.txt <<'SCRIPT'
lobby seed 4242
lobby print
lobby opponents 2
lobby preset 2
lobby print
lobby opponents 3
lobby print
lobby start
lobby print
books
days 40
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace game.trace game.txt
cp out.txt game.out
grep -q '^lobby status=0 title="Green Valley" kind=0 ' game.out || fail "not prepared on Green Valley: $(cat game.out)"
grep -q '^lobby limits players=1-3 humans=1-3 computers=0-2$' game.out || fail "the limits: $(cat game.out)"
# block N: the lines of the Nth lobby print.
block() { awk -v want="$1" '/^lobby status/{n++} n==want' game.out | grep -E '^(lobby (status|limits|opponents=)|seat )'; }
[ "$(block 1 | grep -c '^seat ')" -eq 1 ] || fail "more than one seat at first: $(cat game.out)"
grep -m1 '^seat ' game.out | grep -q '^seat 0 human 0 personality [1-9]' || fail "seat 0 is not the human's: $(cat game.out)"
# After two opponents and preset 2: the computers on seats 1 and 2, levels 3 and 7.
grep -q '^lobby opponents=2 preset=2 options=0x12 x=2 y=2 levels=3/7 seed=4242 rating=136$' game.out ||
  fail "preset 2 with two opponents: $(cat game.out)"
grep -q '^seat 1 computer 0 personality ' game.out || fail "no computer 0 on seat 1: $(cat game.out)"
grep -q '^seat 2 computer 1 personality ' game.out || fail "no computer 1 on seat 2: $(cat game.out)"
# A third opponent does not fit and changes nothing.
grep -q '^lobby opponents 3 refused: 3 opponents do not fit ' game.out || fail "a third opponent: $(cat game.out)"
[ "$(block 2)" = "$(block 3)" ] ||
  fail "the refused opponent changed the record: $(cat game.out)"
# The start: three players, the human on seat 0 local; the record stays.
grep -q '^lobby started Green Valley 64x64 players=3 humans=1 local=1$' game.out || fail "the start: $(cat game.out)"
[ "$(block 4 | grep -c '^seat ')" -eq 3 ] || fail "the seats after the start: $(cat game.out)"
[ "$(grep -c '^player [123] ' game.out)" -eq 3 ] || fail "books does not list three players: $(cat game.out)"

# One seed, one run; the setup seed steers the start.
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace again.trace game.txt
expect_status 0 "$FVNTOOL_BIN" world compare game.trace again.trace
grep -q '^identical (40 day ends)$' out.txt || fail "one seed gave two runs: $(cat out.txt)"
sed 's/^lobby seed 4242$/lobby seed 99/' game.txt > other.txt
expect_status 0 "$FVNTOOL_BIN" world run --seed 5 --trace other.trace other.txt
expect_status 1 "$FVNTOOL_BIN" world compare game.trace other.trace

# Lobby lines end with the start; a file that is not there is named.
printf 'lobby start\nlobby preset 1\n' > late.txt
expect_status 1 "$FVNTOOL_BIN" world run late.txt
grep -q 'late.txt:2: a game runs' err.txt || fail "a lobby line after the start: $(cat err.txt)"
printf 'lobby file Green Valley\nlobby print\nlobby file Nowhere\n' > file.txt
expect_status 1 "$FVNTOOL_BIN" world run file.txt
grep -q '^lobby status=0 title="Green Valley" ' out.txt || fail "choosing the file by its title: $(cat out.txt)"
grep -q "file.txt:3: no scenario is titled 'Nowhere'" err.txt || fail "a missing title: $(cat err.txt)"

# The opening view: the file keeps the origin the view line worked out.
cp "$sample/maps/Green Valley.mp2" gv.mp2
printf 'load gv.mp2\nview 5 0 42 33\n' > view.txt
expect_status 0 "$FVNTOOL_BIN" world run view.txt
origin=$(sed -n 's/^view zoom 5 rotation 0 origin //p' out.txt)
[ -n "$origin" ] || fail "the view line: $(cat out.txt)"
expect_status 0 "$FVNTOOL_BIN" world info "$sample/maps/Green Valley.mp2"
grep -q "^view zoom 5 rotation 0 origin $origin\$" out.txt || fail "the stored view is not $origin: $(cat out.txt)"
grep -q '^players 1-3 humans 1-3 computers 0-2$' out.txt || fail "the sample's counts: $(cat out.txt)"

# Seat fields: the three seats of the players page's example, then a game saved in play.
cat > seats.txt <<SCRIPT
new 8 8
player Ada personality=7 cash=250000
player Bo optional=1 allowed=either
player Cy optional=0 allowed=computer spare=0
books
save $PWD/three.mp2 scenario
save $PWD/three.gm2
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run seats.txt
grep -q '^player 1 Ada cash=250000.00$' out.txt || fail "the cash field: $(cat out.txt)"
expect_status 0 "$FVNTOOL_BIN" world info three.mp2
# Required: Ada and Cy; humans: Ada alone required, Ada and Bo allowed;
# computers: Cy alone required, Bo and Cy allowed.
grep -q '^players 2-3 humans 1-2 computers 1-2$' out.txt || fail "the scenario's counts: $(cat out.txt)"
grep -q '^seat 0 personality=7 optional=0 computer=0 human=1 spare=1$' out.txt || fail "seat 0: $(cat out.txt)"
grep -q '^seat 1 personality=0 optional=1 computer=1 human=1 spare=1$' out.txt || fail "seat 1: $(cat out.txt)"
grep -q '^seat 2 personality=0 optional=0 computer=1 human=0 spare=0$' out.txt || fail "seat 2: $(cat out.txt)"
expect_status 0 "$FVNTOOL_BIN" world info three.gm2
# In play the counts are the active players': three, all human (the lines' default).
grep -q '^players 3-3 humans 1-3 computers 0-2$' out.txt || fail "the saved game's counts: $(cat out.txt)"
grep -q '^seat 2 personality=0 optional=0 computer=1 human=0 spare=0$' out.txt || fail "the saved game's seats: $(cat out.txt)"
printf 'new 8 8\nplayer Ada optional=1\n' > first.txt
expect_status 1 "$FVNTOOL_BIN" world run first.txt
grep -q "first.txt:2: the first player's seat must be required and open to humans" err.txt || fail "an optional first seat: $(cat err.txt)"
printf 'new 8 8\nplayer Ada allowed=nobody\n' > bad.txt
expect_status 1 "$FVNTOOL_BIN" world run bad.txt
echo "PASS"
