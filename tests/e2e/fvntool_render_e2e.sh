#!/usr/bin/env bash
# fvntool render --demo: the demo world drawn by the game's map renderer into
# a PCX that ImageMagick reads at the asked size, cleared outside the map's
# outline and ground inside it, at both depths; the counters; refusals of bad
# options; the demo script runs in the world runner too; a running engine is
# found where the projection puts it. PNGs of the pictures stay in the build
# folder (render_demo.png, render_demo_trains.png) to look at.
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

# The demo's running train: its engine stands where the projection puts it
# (the tool prints each car's point), in the sample engine's body colour for
# its frame, on both sides of the point, over the ground.
expect_status 0 "$FVNTOOL_BIN" render --demo cars.pcx --size 400x300 --zoom 7 --centre 10,24
grep -Eq '^car [0-9]+ train 2 ' out.txt || fail "the halted train's cars are not on the map: $(grep '^car' out.txt)"
set -- $(awk '$1 == "car" && $4 == 1 && $6 == 0 && $8 == 3 { split($10, p, ","); print p[1], p[2]; exit }' out.txt)
[ $# -eq 2 ] || fail "the running train's engine is not listed: $(grep '^car' out.txt)"
convert cars.pcx txt:- > cars.txt
at() { awk -v p="$1,$2:" '$1 == p { print $3 }' cars.txt; }
# The body colour reads the sample art: the placeholder engine's colour index
# in the map palette, as the 16-bit screen shows it.
body="#102028"
[ "$(at $(($1 - 5)) $(($2 + 2)))" = "$body" ] || fail "no engine left of its point ($1, $2): $(at $(($1 - 5)) $(($2 + 2)))"
[ "$(at $(($1 + 5)) $(($2 + 2)))" = "$body" ] || fail "no engine right of its point ($1, $2)"
[ "$(at $1 $(($2 + 12)))" != "$body" ] || fail "the ground below the engine has the engine's colour"
convert cars.pcx "$(dirname "$FVN_BIN")/render_demo_trains.png"
# Production labels: the town's houses and the stations get their labels.
expect_status 0 "$FVNTOOL_BIN" render --demo labels.pcx --size 640x480 --zoom 5 --centre 13,18 --labels production
[ "$(identify -format '%w %h' labels.pcx)" = "640 480" ] || fail "the labelled picture is not 640 x 480"
[ "$(compare -metric AE demo.pcx labels.pcx null: 2>&1 | cut -d' ' -f1)" != "0" ] || fail "the labels change nothing"
expect_status 1 "$FVNTOOL_BIN" render --demo bad.pcx --labels boards
grep -q 'bad option --labels boards' err.txt || fail "an unknown label kind is not refused by name"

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
