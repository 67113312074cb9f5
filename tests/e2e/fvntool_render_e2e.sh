#!/usr/bin/env bash
# fvntool render --demo: the demo world drawn by the game's map renderer into
# a PCX that ImageMagick reads at the asked size, cleared outside the map's
# outline and ground inside it, at both depths; the counters; refusals of bad
# options; the demo script runs in the world runner too; a running engine is
# found where the projection puts it; a saved game or scenario of any name
# the game lists is drawn. PNGs of the pictures stay in the build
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
# (the tool prints each car's point, frame 3 running east). The same view of
# the demo world without its trains differs from it at the engine, on its
# rail: the lowest changed pixel under the point (the near wheels, the body's
# near edge, its shadow) lies a few pixels from it, and the body rises above.
expect_status 0 "$FVNTOOL_BIN" render --demo cars.pcx --size 400x300 --zoom 7 --centre 10,24
grep -Eq '^car [0-9]+ train 2 ' out.txt || fail "the halted train's cars are not on the map: $(grep '^car' out.txt)"
set -- $(awk '$1 == "car" && $4 == 1 && $6 == 0 && $8 == 3 { split($10, p, ","); print p[1], p[2]; exit }' out.txt)
[ $# -eq 2 ] || fail "the running train's engine is not listed: $(grep '^car' out.txt)"
grep -v '^CMD_BUY_TRAIN\|^CMD_REPLAN_TRAIN\|^CMD_ADD_STOP\|^CMD_REMOVE_STOP\|^CMD_SET_STOP_CARS' "$FVN_SOURCE_DIR/data/maps/render_demo.script" > no_trains.script
expect_status 0 "$FVNTOOL_BIN" render --demo empty.pcx --script no_trains.script --size 400x300 --zoom 7 --centre 10,24
convert cars.pcx txt:- > cars.txt
convert empty.pcx txt:- > empty.txt
# The changed pixels of the column through the point and its neighbours, from
# 30 above the point to 8 below it: their highest and lowest rows.
read -r top bottom < <(awk -v x="$1" -v y="$2" -F'[ ,:]+' 'FNR == 1 { next }
  FILENAME == ARGV[1] { seen[$1 "," $2] = $0; next }
  ($1 >= x - 1 && $1 <= x + 1 && $2 >= y - 30 && $2 <= y + 8 && seen[$1 "," $2] != $0) {
    if (top == "" || $2 < top) top = $2; if (bottom == "" || $2 > bottom) bottom = $2 }
  END { print (top == "" ? -1 : top), (bottom == "" ? -1 : bottom) }' empty.txt cars.txt)
[ "$bottom" -ge 0 ] || fail "nothing of the engine is drawn at its point ($1, $2)"
awk -v b="$bottom" -v y="$2" 'BEGIN { d = b - y; if (d < 0) d = -d; exit !(d <= 6) }' ||
  fail "the engine's wheels end at row $bottom, not on its rail at row $2"
[ $(($2 - top)) -ge 8 ] || fail "the engine rises only $(($2 - top)) pixels above its rail"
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
# Strict: a command of the demo script refused fails the test.
"$FVNTOOL_BIN" world run --strict - > /dev/null <<SCRIPT || fail "the demo world cannot be saved"
$(cat "$FVN_SOURCE_DIR/data/maps/render_demo.script")
save $PWD/demo.gam
SCRIPT
expect_status 0 "$FVNTOOL_BIN" render --world demo.gam world.pcx --size 400x300 --zoom 3
# A loaded world rebuilds its cells' decorations, which may split a few cells
# differently; the picture stays that of the same world.
differ=$(compare -metric AE demo.pcx world.pcx null: 2>&1 || true)
[ "${differ%%.*}" -lt 1200 ] || fail "the saved demo world draws differently ($differ pixels of 120000)"

# Any file name the game lists: the sample scenario's, with a blank, a
# campaign chapter's, with "#", and one with quotes and a backslash, each
# drawn as the same file under a plain name.
cp "$FVN_DATA/maps/Green Valley.mp2" plain.mp2
cp "$FVN_DATA/maps/Green Valley.mp2" 'odd "name" \ #.mp2'
chapter=$(cd "$FVN_DATA/maps" && ls -- '#'* | head -1)
[ -n "$chapter" ] || fail "the sample set holds no campaign chapter"
cp "$FVN_DATA/maps/$chapter" chapter.map
for named in "$FVN_DATA/maps/Green Valley.mp2:plain.mp2" 'odd "name" \ #.mp2:plain.mp2' "$FVN_DATA/maps/$chapter:chapter.map"; do
  file=${named%:*} plain=${named##*:}
  expect_status 0 "$FVNTOOL_BIN" render --world "$plain" plain.pcx --size 320x200
  expect_status 0 "$FVNTOOL_BIN" render --world "$file" named.pcx --size 320x200
  cmp -s plain.pcx named.pcx || fail "'$file' is not drawn as the same file under a plain name"
done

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
