#!/usr/bin/env bash
# fvntool world run: a painted map drawn as a PPM shows each cell's flat
# colour at its centre; the same script gives the same dump in two processes;
# a bad line is named and ends the run with status 1; a generated world takes
# the run's seed when its line has none.
. "$(dirname "$0")/e2e_lib.sh"

pack="$(dirname "$FVN_BIN")/sample/data/fvn.pk2"
[ -f "$pack" ] || fail "no sample data pack at $pack"

cat > paint.txt <<'SCRIPT'
new 20 12 1830   # a world of class 6
paint 0 0 10 6 3 class          # plain tiles only: no blending
paint 10 0 10 6 18 class
paint 0 6 10 6 7 class
paint 10 6 10 6 12 class
paint 4 4 3 3 5                 # as the editor paints: blend, class, shore
map map.ppm block=4 pack=PACK
dump dump.txt
cell 5 5
heights heights.pgm
SCRIPT
sed -i "s|PACK|$pack|" paint.txt
expect_status 0 "$FVNTOOL_BIN" world run paint.txt
grep -q '^seed 1830 ' out.txt || fail "the seed before the world is not printed"
grep -q '^5 5 tile=' out.txt || fail "cell 5 5 is not printed"
[ "$(wc -l < dump.txt)" -eq 240 ] || fail "the dump does not hold 240 cells"
identify -format '%wx%h' map.ppm > size.txt
[ "$(cat size.txt)" = "80x48" ] || fail "map.ppm is $(cat size.txt), not 80x48"
identify -format '%wx%h' heights.pgm > size.txt
[ "$(cat size.txt)" = "21x13" ] || fail "heights.pgm is $(cat size.txt), not 21x13"

# Expected colours: the tile's picture (fvntool tables tiles), its FLATC16.DAT
# entry at shade 16 (5-5-5 after the item's leading word), widened to 8 bits.
"$FVNTOOL_BIN" tables tiles > tiles.txt
"$FVNTOOL_BIN" pack cat "$pack" FLATC16.DAT > flatc.bin
convert map.ppm txt:- > pixels.txt
checked=0
for cell in "1 1" "8 3" "12 2" "18 5" "2 9" "9 11" "15 8" "19 11" "5 5" "0 0"; do
  set -- $cell
  tile=$(awk -v x="$1" -v y="$2" '$1 == x && $2 == y { sub("tile=", "", $3); print $3 }' dump.txt)
  picture=$(awk -v t="$tile" '$1 == "tile" && $2 == t { print $4 }' tiles.txt)
  [ -n "$picture" ] || fail "no picture for tile $tile"
  word=$(od -An -tu2 -j $((4 + 2 * (picture * 32 + 16))) -N2 flatc.bin | tr -d ' ')
  word=$((word & 0x7fff))
  r=$(((word >> 10) & 31)); g=$(((word >> 5) & 31)); b=$((word & 31))
  want="($(((r << 3) | (r >> 2))),$(((g << 3) | (g >> 2))),$(((b << 3) | (b >> 2))))"
  got=$(awk -v p="$(($1 * 4 + 2)),$(($2 * 4 + 2)):" '$1 == p { print $2 }' pixels.txt)
  [ "$got" = "$want" ] || fail "cell $1,$2 (tile $tile, picture $picture): $got, not $want"
  checked=$((checked + 1))
done
[ "$checked" -eq 10 ] || fail "only $checked cells checked"
# Water and class 3 differ, so the picture is not one colour.
[ "$(awk 'NR > 1 { print $2 }' pixels.txt | sort -u | wc -l)" -gt 3 ] || fail "the map has fewer than four colours"

# The same script in a second process gives the same cells.
cp dump.txt first.txt
expect_status 0 "$FVNTOOL_BIN" world run paint.txt
cmp -s first.txt dump.txt || fail "two runs of one script differ"
expect_status 0 "$FVNTOOL_BIN" world run - < paint.txt
cmp -s first.txt dump.txt || fail "the script from standard input differs"

# Bad lines are named and end the run with status 1.
for bad in "new 0 10" "new 501 10" "paint 0 0 2 2 19" "paint 0 0 2 2 3 glitter" "cell 99 0" "frobnicate" \
           "map x.ppm block=0" "map x.ppm colour=red" "new 10 10 x" "=3"; do
  printf 'new 4 4\n# fine so far\n%s\ncell 0 0\n' "$bad" > bad.txt
  expect_status 1 "$FVNTOOL_BIN" world run bad.txt
  grep -q 'bad.txt:3:' err.txt || fail "'$bad' is not named as line 3: $(cat err.txt)"
  grep -q '^0 0 tile=' out.txt && fail "the run went on after '$bad'"
done
printf 'cell 0 0\n' > noworld.txt
expect_status 1 "$FVNTOOL_BIN" world run noworld.txt
grep -q 'noworld.txt:1: no world' err.txt || fail "a cell without a world is not refused"
expect_status 1 "$FVNTOOL_BIN" world run no-such-script.txt

# A generated world without a seed of its own takes the run's --seed, and
# without either the line is refused.
printf 'generate 7 32 32 2\n' > seeded.txt
printf 'generate 32 32 2\n' > unseeded.txt
expect_status 0 "$FVNTOOL_BIN" world run seeded.txt
cp out.txt seeded.out
expect_status 0 "$FVNTOOL_BIN" world run --seed 7 unseeded.txt
cmp -s seeded.out out.txt || fail "generate with the run's seed differs: $(cat out.txt)"
expect_status 0 "$FVNTOOL_BIN" world run --seed 8 unseeded.txt
cmp -s seeded.out out.txt && fail "generate ignores the run's seed"
expect_status 1 "$FVNTOOL_BIN" world run unseeded.txt
grep -q 'unseeded.txt:1: no seed' err.txt || fail "generate without a seed: $(cat err.txt)"
echo "fvntool world: ok"
