#!/usr/bin/env bash
# fvntool world run with track and buildings: laid and preview pictures, a build-mode route
# around a river and over a lake, a follow-mode route along laid track, the
# map drawing laid track in black, and refusals of bad track lines.
. "$(dirname "$0")/e2e_lib.sh"

pack="$(dirname "$FVN_BIN")/sample/data/fvn.pk2"
[ -f "$pack" ] || fail "no sample data pack at $pack"

cat > track.txt <<SCRIPT
new 24 16 1830
paint 0 0 24 16 3 class
paint 9 0 2 16 18 class        # a lake two cells wide, top to bottom
track 2 2 2,6 owner 1
track 3 2 2,6 owner 1 double
track 4 2 0,2,4 owner 1        # a three-way junction
track 5 1 3,7 owner 2          # diagonal: cuts a corner of (5, 2) and (4, 1)
track 6 6 0,4 preview
pictures 0 0 23 15
pictures 0 0 23 15 preview
route 2 8 20 8 company 1
route 2 2 4 2 follow
map map.ppm block=5 pack=$pack
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run track.txt
cp out.txt first.txt
grep -qx 'pictures 1' out.txt || fail "the laid pictures are not all there"
grep -qx '2 2 4/4/22/0' out.txt || fail "the east-west single track is not picture 22"
grep -qx '3 2 5/5/22/0' out.txt || fail "the double track is not a kind-5 picture 22"
grep -q '^4 2 .*4/4/63/0' out.txt || fail "the junction of sides 0, 2, 4 is not picture 63"
grep -q '^5 2 4/4/' out.txt || fail "the diagonal does not cut a corner of (5, 2)"
grep -qx '6 6 6/4/1/6' out.txt || fail "the preview track is not a kind-6 picture 1 with tint 6"

# The build route crosses the lake on a bridge and reaches the goal.
route=$(grep '^route ' out.txt | head -1)
case "$route" in "route found=1 "*) ;; *) fail "no build route: $route" ;; esac
grep -q '^step [0-9]* 20 8 ' out.txt || fail "the route does not end at the goal"
grep -Eq '^step [0-9]* (9|10) [0-9]+ .* water=[1-3]' out.txt || fail "the lake is not crossed as water"
cost=$(echo "$route" | sed 's/.*cost=\([0-9]*\).*/\1/')
[ "$cost" -ge 96000 ] || fail "the route's cost $cost holds no bridge"
grep -qx 'route found=1 length=3 cost=0 second=0' out.txt || fail "the follow route along the track is wrong"

# Laid track is black in the map; the cell centre of plain land is not.
convert map.ppm txt:- > pixels.txt
pixel() { awk -v p="$1,$2:" '$1 == p { print $2 }' pixels.txt; }
[ "$(pixel 12 12)" = "(0,0,0)" ] || fail "the track cell (2, 2) is not drawn black: $(pixel 12 12)"
[ "$(pixel 14 12)" = "(0,0,0)" ] || fail "the track of (2, 2) does not run east"
[ "$(pixel 12 37)" != "(0,0,0)" ] || fail "a cell without track is drawn black"

# The same script gives the same output in a second process.
expect_status 0 "$FVNTOOL_BIN" world run track.txt
cmp -s first.txt out.txt || fail "two runs of one script differ"

# Bad track lines are named and refused.
printf 'new 8 8\ntrack 1 1 2,9\n' > bad.txt
expect_status 1 "$FVNTOOL_BIN" world run bad.txt
grep -q 'bad.txt:2:' err.txt || fail "the bad sides are not named"
printf 'new 8 8\nroute 1 1 9 1\n' > bad.txt
expect_status 1 "$FVNTOOL_BIN" world run bad.txt
printf 'new 8 8\ntrack 1 1 2,6 owner 300\n' > bad.txt
expect_status 1 "$FVNTOOL_BIN" world run bad.txt

# Buildings: a house on land is made and demolished; one on the lake and a bad type are refused.
cat > place.txt <<SCRIPT
new 24 16 1830
paint 0 0 24 16 3 class
paint 9 0 2 16 18 class
place 25 15 12
place 25 9 5
demolish 15 12
demolish 15 12
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run place.txt
grep -q '^place .* at 15 12: building [1-9]' out.txt || fail "the house was not made: $(cat out.txt)"
grep -q '^place .* at 9 5: refused' out.txt || fail "a house on the lake was not refused"
grep -q '^demolish 15 12: building [1-9]' out.txt || fail "the house was not demolished"
grep -qx 'demolish 15 12: no building' out.txt || fail "the demolished house is still on its cell"
printf 'new 8 8\nplace 999 1 1\n' > bad.txt
expect_status 1 "$FVNTOOL_BIN" world run bad.txt
grep -q 'bad.txt:2:' err.txt || fail "the bad building type is not named"
echo "ok"
