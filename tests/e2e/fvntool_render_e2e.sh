#!/usr/bin/env bash
# fvntool render --demo: the demo world drawn by the game's map renderer into
# a PCX that ImageMagick reads at the asked size, cleared outside the map's
# outline and ground inside it, at both depths; the counters; refusals of bad
# options; the demo script runs in the world runner too. A PNG of the picture
# stays in the build folder (render_demo.png) to look at.
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/data/fvn.pk2" ] || fail "no sample data set at $FVN_DATA"

expect_status 0 "$FVNTOOL_BIN" render --demo demo.pcx --size 400x300 --zoom 3 --rotation 0
[ "$(identify -format '%w %h' demo.pcx)" = "400 300" ] || fail "the picture is not 400 x 300"
grep -Eq '^cells [1-9][0-9]*$' out.txt || fail "no cells counted: $(cat out.txt)"
grep -Eq '^wall columns [1-9][0-9]*$' out.txt || fail "no walls drawn"
convert demo.pcx "$(dirname "$FVN_BIN")/render_demo.png"

# The corners lie outside the map's outline (cleared to black); the middle is ground.
convert demo.pcx txt:- > pixels.txt
pixel() { awk -v p="$1,$2:" '$1 == p { print $2 }' pixels.txt; }
for at in "0 0" "399 0" "0 299" "399 299" "5 150"; do
  set -- $at
  [ "$(pixel "$1" "$2")" = "(0,0,0)" ] || fail "($1, $2) outside the map is $(pixel "$1" "$2"), not cleared"
done
[ "$(pixel 200 150)" != "(0,0,0)" ] || fail "the middle of the map is not drawn"

# At 256 colours, and turned: the same size, ground in the middle.
expect_status 0 "$FVNTOOL_BIN" render --demo demo8.pcx --size 320x200 --zoom 3 --rotation 2 --depth 8 --detail 2
[ "$(identify -format '%w %h' demo8.pcx)" = "320 200" ] || fail "the 8-bit picture is not 320 x 200"
[ "$(convert demo8.pcx -format '%[pixel:p{0,0}]' info:)" != "$(convert demo8.pcx -format '%[pixel:p{160,100}]' info:)" ] ||
  fail "the 8-bit picture shows the background in the middle"

# A saved game drawn as the demo world.
"$FVNTOOL_BIN" world run - > /dev/null <<SCRIPT || fail "the demo world cannot be saved"
$(cat "$FVN_SOURCE_DIR/data/maps/render_demo.script")
save $PWD/demo.gam
SCRIPT
expect_status 0 "$FVNTOOL_BIN" render --world demo.gam world.pcx --size 400x300 --zoom 3
# A loaded world rebuilds its cells' decorations, which may split a few cells
# differently; the picture stays that of the same world.
differ=$(compare -metric AE demo.pcx world.pcx null: 2>&1 || true)
[ "${differ%%.*}" -lt 1200 ] || fail "the saved demo world draws differently ($differ pixels of 120000)"

# Refusals: a message and status 1.
expect_status 1 "$FVNTOOL_BIN" render --demo bad.pcx --zoom 8
grep -q 'bad option --zoom 8' err.txt || fail "a zoom of 8 is not refused by name"
expect_status 1 "$FVNTOOL_BIN" render --demo bad.pcx --centre 40,0
grep -q 'off the' err.txt || fail "a centre off the map is not refused"
expect_status 1 "$FVNTOOL_BIN" render --world missing.gam bad.pcx
expect_status 1 "$FVNTOOL_BIN" render
[ ! -e bad.pcx ] || fail "a refused render wrote a picture"
# The font renderer keeps its own command.
expect_status 0 "$FVNTOOL_BIN" font render font.pgm 1 "Ferrovane" 200 "$FVN_SOURCE_DIR/data/fonts"
echo "PASS"
