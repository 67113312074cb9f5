#!/usr/bin/env bash
# fvntool font: build the ten glyph banks from the project's font source,
# check them with the game's loader, pack them, and preview a text drawn by
# the game's renderer; a faulty source is refused with its line.
. "$(dirname "$0")/e2e_lib.sh"

source="$FVN_SOURCE_DIR/data/fonts"
mkdir banks
expect_status 0 "$FVNTOOL_BIN" font build banks "$source"
for bank in copp6 copp8 copp14 copp24 copp10 copp12 scri11 fran13 haet46 htra46; do
  [ -s "banks/$bank.imb" ] || fail "$bank.imb was not written"
  expect_status 0 "$FVNTOOL_BIN" imb show "banks/$bank.imb"
  grep -q "^bank banks/$bank.imb: 224 images$" out.txt || { head -3 out.txt; fail "$bank.imb does not hold 224 glyphs"; }
done
# "A" of font 2: a coded glyph 5 wide, standing on the line's bottom row.
expect_status 0 "$FVNTOOL_BIN" imb show banks/copp8.imb
grep -A5 '^image 33:' out.txt | grep -q 'frame 0: coded 8-bit zoom 0 box (0,-6) 5x7' || fail "font 2's A is not a 5x7 glyph on the bottom row"

# The banks go into a pack by their names, as the sample data set holds them.
(cd banks && expect_status 0 "$FVNTOOL_BIN" pack build ../fonts.pk2 ./*.imb)
expect_status 0 "$FVNTOOL_BIN" pack list fonts.pk2
[ "$(grep -c . out.txt)" -ge 10 ] || { cat out.txt; fail "the pack does not list ten banks"; }

# A preview through the game's own renderer: a grey picture with dark ink.
expect_status 0 "$FVNTOOL_BIN" font render title.pgm 4 'Ferrovane{[C5]\n[HJC]Quillon}' 300 "$source"
head -c 2 title.pgm | grep -q P5 || fail "the preview is not a PGM picture"
[ "$(tail -c +16 title.pgm | tr -d '\377' | wc -c)" -gt 100 ] || fail "the preview shows no ink"
expect_status 1 "$FVNTOOL_BIN" font render title.pgm 12 'x'
grep -q "no font numbered" err.txt || fail "font 12 is not refused"

# A faulty source names the file and line.
mkdir bad
cp "$source"/*.txt bad/
printf 'caps 7\nglyph 65 A\n###\n##\n' > bad/regular.txt
expect_status 1 "$FVNTOOL_BIN" font build banks bad
grep -q "regular.txt:4: rows of different widths" err.txt || { cat err.txt; fail "the faulty line is not named"; }
expect_status 1 "$FVNTOOL_BIN" font build nowhere/at/all "$source"
grep -q "cannot write" err.txt || fail "an unwritable folder is not reported"
echo "fvntool font: ok"
