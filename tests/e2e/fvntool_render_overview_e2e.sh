#!/usr/bin/env bash
# fvntool render --overview: a
# small known world drawn as the saved-game preview's 117 x 117 picture, read
# back with ImageMagick: track blocks where the overview puts them, by owner,
# never on the map's outer ring; the same picture as the preview of the game
# the runner saves and of the sample's scenario; and refusals of bad arguments.
. "$(dirname "$0")/e2e_lib.sh"

pack="$(dirname "$FVN_BIN")/sample/data/fvn.pk2"
[ -f "$pack" ] || fail "no sample data pack at $pack"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"

cat > world.txt <<SCRIPT
new 20 20 1830
paint 0 0 20 20 3 class
track 10 10 2,6 owner 2
track 0 5 2,6 owner 2
SCRIPT
expect_status 0 "$FVNTOOL_BIN" render --overview 117x117 --pack "$pack" world.txt preview.pcx
[ "$(identify -format '%w %h' preview.pcx)" = "117 117" ] || fail "the picture is not 117 x 117"

# 5.85 pixels a cell, blocks of 6: cell 10 starts at 2 + trunc(10 x 5.85) = 60.
pixel() { convert preview.pcx -format "%[pixel:p{$1,$2}]" info:; }
red=$(pixel 62 62)
case "$red" in "srgb(248,0,0)"|"rgb(248,0,0)") ;; *) fail "the track block at (62, 62) is $red" ;; esac
for p in "60 60" "65 65"; do
  [ "$(pixel $p)" = "$red" ] || fail "($p) is not in the track block"
done
for p in "59 62" "66 62" "62 59" "62 66"; do
  [ "$(pixel $p)" != "$red" ] || fail "($p) lies outside the block but is track coloured"
done
# Track in the outer column (cell 0, 5) is never drawn.
[ "$(pixel 3 33)" != "$red" ] || fail "track on the outer ring is drawn"

# same_preview FILE PCX [SHARE]: the preview of the saved game or scenario
# FILE (117 x 117 pixels of 5-5-5 at header byte 903) is the picture PCX,
# each channel shifted right by 3 (in at least SHARE percent of its pixels,
# all by default), and lit, not a black square.
same_preview() {
  od -An -v -tu2 -j 903 -N 27378 "$1" | tr -s ' ' '\n' | sed '/^$/d' > stored.txt
  convert "$2" -depth 8 rgb:- | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' > drawn.txt
  [ "$(wc -l < stored.txt)" -eq 13689 ] || fail "$1's preview holds $(wc -l < stored.txt) pixels, not 13689"
  awk -v share="${3:-100}" 'NR == FNR { c[NR] = $1; next }
       { n++; want = int(c[3 * n - 2] / 8) * 1024 + int(c[3 * n - 1] / 8) * 32 + int(c[3 * n] / 8) }
       $1 != want && !first { first = "pixel " n - 1 ": stored " $1 ", drawn " want }
       $1 == want { same++ }
       $1 != 0 { lit++ }
       END { if (same * 100 < share * n) { print same " of " n " alike; " first; exit 1 }
             if (lit < 13000) { print lit " pixels lit"; exit 1 } }' drawn.txt stored.txt \
    || fail "$1's preview is not the overview's picture $2"
}
# A game the runner saves holds that picture as its preview, in the data
# pack's colours.
{ cat world.txt; echo "save world.gm2 pack=$pack"; } > save.txt
expect_status 0 "$FVNTOOL_BIN" world run save.txt
same_preview world.gm2 preview.pcx
# So does the sample's own scenario, which the sample tool saved (the
# loaded scenario's track may be drawn in other owners' colours).
valley=valley.mp2
cp "$(dirname "$pack")/../maps/Green Valley.mp2" "$valley"
echo "load $valley" > valley.txt
expect_status 0 "$FVNTOOL_BIN" render --overview 117x117 --pack "$pack" valley.txt valley.pcx
same_preview "$valley" valley.pcx 95

expect_status 1 "$FVNTOOL_BIN" render --overview 0x117 --pack "$pack" world.txt bad.pcx
grep -q "usage" err.txt || fail "a bad size is not refused with the usage"
expect_status 1 "$FVNTOOL_BIN" render --overview 117x117 --pack "$pack" missing.txt bad.pcx
[ ! -e bad.pcx ] || fail "a refused render wrote a picture"
echo "render --overview: ok"
