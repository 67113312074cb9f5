#!/usr/bin/env bash
# fvntool world run lays a route over raised ground: the map, read back with
# ImageMagick, shows track on exactly the route's cells; a preview and its
# clearing leave the cells and heights as they were; bad lay lines are refused.
. "$(dirname "$0")/e2e_lib.sh"

pack="$(dirname "$FVN_BIN")/sample/data/fvn.pk2"
[ -f "$pack" ] || fail "no sample data pack at $pack"

cat > before.txt <<SCRIPT
new 30 20 1830
paint 0 0 30 20 3 class
raise 14 9 6 80
smooth 14 9 4
dump plain.txt
lay 3 10 26 12 preview
clear-preview
dump cleared.txt
route 3 10 26 12 company 1
lay 3 10 26 12 company 1
pick 0 7 0 64
map map.ppm block=6 pack=$pack
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run before.txt
cmp -s plain.txt cleared.txt || fail "the preview's clearing left the world changed"
grep -qx 'lay found=1 cost=[1-9][0-9]*' out.txt || fail "no route laid: $(grep '^lay' out.txt)"
grep -qx 'pick cell=1,1 on=1' out.txt || fail "the pick of (0, 64) is not cell 1,1"

# Cells of the route, and cells with black (laid track) pixels in the map.
awk '$1 == "step" { print $3, $4 }' out.txt | sort -u > route.txt
[ "$(wc -l < route.txt)" -ge 20 ] || fail "the route has fewer than 20 steps"
convert map.ppm txt:- | awk -F'[,: ]+' 'NR > 1 && /#000000/ { print int($1 / 6), int($2 / 6) }' | sort -u > black.txt
diff route.txt black.txt > /dev/null || fail "track on the map differs from the route: $(diff route.txt black.txt | head -5)"
# Raised ground is drawn brighter than the plain around it.
convert map.ppm -crop 1x1+87+57 txt:- | tail -1 > hill.txt
convert map.ppm -crop 1x1+3+3 txt:- | tail -1 > plain_px.txt
[ "$(cat hill.txt)" != "$(cat plain_px.txt)" ] || fail "the hill is not shaded"

for bad in "lay 3 10" "lay 3 10 40 12" "lay 3 10 26 12 bridge 9" "lay 3 10 26 12 company 0" \
           "lay 3 10 26 12 8 0" "raise 5 5 3" "smooth 5 5 3 flat" "pick 4 7 0 0" "clear-preview now"; do
  printf 'new 30 20\n%s\n' "$bad" > bad.txt
  expect_status 1 "$FVNTOOL_BIN" world run bad.txt
done
