#!/usr/bin/env bash
# fvntool render --overview: a
# small known world drawn as the saved-game preview's 117 x 117 picture, read
# back with ImageMagick: track blocks where the overview puts them, by owner,
# never on the map's outer ring; and refusals of bad arguments.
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

expect_status 1 "$FVNTOOL_BIN" render --overview 0x117 --pack "$pack" world.txt bad.pcx
grep -q "usage" err.txt || fail "a bad size is not refused with the usage"
expect_status 1 "$FVNTOOL_BIN" render --overview 117x117 --pack "$pack" missing.txt bad.pcx
[ ! -e bad.pcx ] || fail "a refused render wrote a picture"
echo "render --overview: ok"
