#!/usr/bin/env bash
# Saved games through fvntool: the sample scenario loads in the runner and its
# map shows its water; "world info" walks it with matching checksums; two
# processes save identical bytes; damaged and newer files are refused with
# status 1 and their text.
. "$(dirname "$0")/e2e_lib.sh"

sample="$(dirname "$FVN_BIN")/sample"
pack="$sample/data/fvn.pk2"
[ -f "$pack" ] || fail "no sample data pack at $pack"
[ -f "$sample/maps/Green Valley.mp2" ] || fail "the sample scenario is missing"
cp "$sample/maps/Green Valley.mp2" gv.mp2

cat > load.txt <<SCRIPT
load gv.mp2
map map.ppm block=2 pack=$pack
cell 15 45
cell 2 2
dump dump.txt
save again.mp2 scenario
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run load.txt
grep -q '^loaded Green Valley 64x64$' out.txt || fail "the scenario did not load as Green Valley 64x64: $(cat out.txt)"
grep -q '^15 45 tile=.* class=18 ' out.txt || fail "cell 15 45 is not water"
grep -q '^2 2 tile=.* class=3 ' out.txt || fail "cell 2 2 is not of class 3"

# The map shows the water: every water cell's pixel has a colour that no
# land cell of class 3 has, and the lakes cover the cells the script painted.
convert map.ppm txt:- > pixels.txt
awk '{ sub("class=", "", $5); print $1, $2, $5 }' dump.txt > classes.txt
awk 'NR == FNR { c[($1 * 2 + 1) "," ($2 * 2 + 1) ":"] = $3; next }
     ($1 in c) && c[$1] == 18 { water[$2] = 1; nw++ }
     ($1 in c) && c[$1] == 3 { land[$2] = 1; nl++ }
     END { for (k in water) if (k in land) { print "shared " k; exit 1 }
           if (nw < 250 || nl < 1000) { print "water " nw " land " nl; exit 1 } }' classes.txt pixels.txt \
  || fail "the map does not show the water apart from the land"

expect_status 0 "$FVNTOOL_BIN" world info gv.mp2
grep -q '^version 9032$' out.txt || fail "info: no version 9032"
grep -q '^size 64x64$' out.txt || fail "info: no size"
grep -q ' match$' out.txt || fail "info: the checksums differ: $(grep checksum out.txt)"
[ "$(grep -c '^pool ' out.txt)" -eq 15 ] || fail "info: not fifteen pools"
grep -q "^bytes $(stat -c %s gv.mp2)\$" out.txt || fail "info: the walk does not end at the last byte"

# Two processes write the same bytes.
printf 'load gv.mp2\nsave one.gm2\n' > one.txt
printf 'load gv.mp2\nsave one.gm2\n' > two.txt
mkdir -p a b
(cd a && cp ../gv.mp2 . && "$FVNTOOL_BIN" world run ../one.txt > /dev/null) || fail "first save failed"
(cd b && cp ../gv.mp2 . && "$FVNTOOL_BIN" world run ../two.txt > /dev/null) || fail "second save failed"
cmp -s a/one.gm2 b/one.gm2 || fail "two processes saved different bytes"

# Damaged, newer and missing files.
head -c 60000 gv.mp2 > cut.mp2
printf 'load cut.mp2\n' > cut.txt
expect_status 1 "$FVNTOOL_BIN" world run cut.txt
grep -q 'refused (text 4500)' err.txt || fail "a cut file is not refused with text 4500: $(cat err.txt)"
cp gv.mp2 newer.mp2
printf '\x49\x23\x00\x00' | dd of=newer.mp2 bs=1 seek=0 conv=notrunc status=none
printf 'load newer.mp2\n' > newer.txt
expect_status 1 "$FVNTOOL_BIN" world run newer.txt
grep -q 'refused (text 4501)' err.txt || fail "version 9033 is not refused as newer: $(cat err.txt)"
expect_status 1 "$FVNTOOL_BIN" world info cut.mp2
echo "fvntool saved games: ok"
