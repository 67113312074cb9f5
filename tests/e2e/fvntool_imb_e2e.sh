#!/usr/bin/env bash
# fvntool imb: build a bank from a source with pictures, show it from a file
# and from a pack, give the boxes its images paint, refuse bad sources and
# malformed banks.
. "$(dirname "$0")/e2e_lib.sh"

# A 4 x 3 text PGM: two colours, a transparent corner and a shade pixel (9).
cat > tree.pgm <<'PGM'
P2
# a small tree
4 3
255
0 5 5 0
5 6 9 5
0 7 7 0
PGM
cat > bank.txt <<'SRC'
# image 0: a raw picture, a shadow layer and a coarser frame
entry palette=7
sequence 0-1:0
frame raw tree.pgm at=-2,-3 key0
sequence 0-5:1
frame coded tree.pgm shade=9:2
sequence 2:0
frame raw fill:2x2:4 zoom=2
# image 1: an animated glyph
entry
sequence 0:0 ticks=0,1,1,0
frame alpha fill:3x2:255
frame alpha fill:3x2:128 at=1,0
SRC

expect_status 0 "$FVNTOOL_BIN" imb build out.imb bank.txt
expect_status 0 "$FVNTOOL_BIN" imb show out.imb
cat > want.txt <<'WANT'
bank out.imb: 2 images
image 0: layers 0 1 palette 7, 3 sequences
  bounds (-2,-3) 4x3
  layer 0 sequences by zoom: 0 0 2 2 2 2
  layer 1 sequences by zoom: 1 1 1 1 1 1
  sequence 0: 1 frames, no tick table
    frame 0: raw 8-bit key0 zoom 0 box (-2,-3) 4x3, 12 bytes
  sequence 1: 1 frames, no tick table
WANT
head -8 out.txt | diff - want.txt || fail "imb show does not describe image 0 as built"
grep -q '^    frame 0: coded 8-bit zoom 0 box (0,0) 4x3, [0-9]* bytes$' out.txt || { cat out.txt; fail "the coded frame is not shown"; }
grep -q '^    frame 0: raw 8-bit zoom 2 box (0,0) 2x2, 4 bytes$' out.txt || { cat out.txt; fail "the zoom-2 frame is not shown"; }
grep -q '^image 1: layers 0 palette 0, 1 sequences$' out.txt || { cat out.txt; fail "image 1 is not shown"; }
grep -q '^  sequence 0: 2 frames, ticks 0 1 1 0$' out.txt || { cat out.txt; fail "the tick table is not shown"; }
grep -q '^  bounds (0,0) 4x2$' out.txt || { cat out.txt; fail "the animated image's bounds are not the union of its frames"; }

# The same bank read from a pack.
cp out.imb trees.imb
expect_status 0 "$FVNTOOL_BIN" pack build game.pk2 trees.imb
expect_status 0 "$FVNTOOL_BIN" imb show game.pk2 TREES.IMB
grep -q '^bank TREES.IMB: 2 images$' out.txt || { cat out.txt; fail "a bank in a pack is not shown"; }
expect_status 1 "$FVNTOOL_BIN" imb show game.pk2 other.imb
grep -q "no item 'other.imb'" err.txt || fail "a missing item is not named"

# imb drawn: the box each image's first frame paints, clear margins and
# alpha runs left out, in the image's coordinates.
cat > sign.pgm <<'PGM'
P2
6 4
255
0 0 0 0 0 0
0 0 3 4 3 0
0 0 3 9 3 0
0 0 0 0 0 0
PGM
printf 'entry\nsequence 0:0\nframe coded sign.pgm at=10,20\nentry\nsequence 0:0\nframe raw sign.pgm at=-1,-1 key0\n' > marks.txt
expect_status 0 "$FVNTOOL_BIN" imb build marks.imb marks.txt
expect_status 0 "$FVNTOOL_BIN" imb drawn marks.imb
printf 'image 0 painted (12,21) 3x2\nimage 1 painted (1,0) 3x2\n' | diff - out.txt || fail "imb drawn does not give the painted boxes"
expect_status 0 "$FVNTOOL_BIN" imb drawn game.pk2 TREES.IMB
printf 'image 0 painted (-2,-3) 4x3\nimage 1 painted nothing\n' | diff - out.txt || fail "imb drawn of a pack's bank is wrong"

# A fill's border on the sides named (clear inside): only those edges paint.
printf 'entry\nsequence 0:0\nframe coded fill:6x6:0:9:t\nentry\nsequence 0:0\nframe coded fill:6x6:0:9:b\nentry\nsequence 0:0\nframe coded fill:6x6:0:9:r\nentry\nsequence 0:0\nframe coded fill:6x6:0:9\n' > sides.txt
expect_status 0 "$FVNTOOL_BIN" imb build sides.imb sides.txt
expect_status 0 "$FVNTOOL_BIN" imb drawn sides.imb
printf 'image 0 painted (0,0) 6x2\nimage 1 painted (0,4) 6x2\nimage 2 painted (4,0) 2x6\nimage 3 painted (0,0) 6x6\n' | diff - out.txt ||
  fail "a fill's border is not on the sides named"
printf 'entry\nsequence 0:0\nframe coded fill:6x6:0:9:tx\n' > badsides.txt
expect_status 1 "$FVNTOOL_BIN" imb build sides.imb badsides.txt
grep -q "is not fill:WxH:V\[:E\[:SIDES\]\]" err.txt || { cat err.txt; fail "unknown sides are not refused"; }

# Malformed banks are refused with the loader's reason.
head -c 150 out.imb > cut.imb
expect_status 1 "$FVNTOOL_BIN" imb show cut.imb
expect_status 1 "$FVNTOOL_BIN" imb drawn cut.imb
grep -q 'cut.imb is not a valid image bank' err.txt || fail "imb drawn does not refuse a cut bank"
grep -q 'cut.imb is not a valid image bank: image 0, sequence 1: 1 frames cannot fit in the bank' err.txt || { cat err.txt; fail "a cut bank is not refused with its fault"; }

# Bad sources: refused with the line, the previous bank untouched.
cp out.imb before.imb
printf 'entry\nframe raw fill:1x1:1\n' > bad1.txt
expect_status 1 "$FVNTOOL_BIN" imb build out.imb bad1.txt
grep -q 'bad1.txt:2: a frame before any sequence' err.txt || { cat err.txt; fail "a frame without a sequence is not refused"; }
printf 'entry\nsequence 0:0 ticks=0,3\nframe raw fill:1x1:1\n' > bad2.txt
expect_status 1 "$FVNTOOL_BIN" imb build out.imb bad2.txt
grep -q 'tick 1 shows frame 3 of 1' err.txt || { cat err.txt; fail "a tick naming a missing frame is not refused"; }
printf 'entry\nsequence 0:0\nframe raw missing.pgm\n' > bad3.txt
expect_status 1 "$FVNTOOL_BIN" imb build out.imb bad3.txt
grep -q "cannot read '.*missing.pgm'" err.txt || { cat err.txt; fail "a missing picture is not named"; }
printf 'P2 2 2 255 1 2 3\n' > short.pgm
printf 'entry\nsequence 9:0\n' > bad4.txt
expect_status 1 "$FVNTOOL_BIN" imb build out.imb bad4.txt
printf 'entry\nsequence 0:0\nframe coded short.pgm\n' > bad5.txt
expect_status 1 "$FVNTOOL_BIN" imb build out.imb bad5.txt
grep -q 'fewer pixels' err.txt || { cat err.txt; fail "a short picture is not refused"; }
cmp -s out.imb before.imb || fail "a refused build changed the bank"
expect_status 1 "$FVNTOOL_BIN" imb
expect_status 1 "$FVNTOOL_BIN" imb build only.imb
echo "fvntool imb: ok"
