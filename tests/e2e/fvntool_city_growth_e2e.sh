#!/usr/bin/env bash
# Twenty years of city growth on the sample scenario through fvntool: the
# towns' building counts give the recorded hash, two processes agree, and the
# world holds more buildings than before, drawn on the map pictures.
. "$(dirname "$0")/e2e_lib.sh"

sample="$(dirname "$FVN_BIN")/sample"
pack="$sample/data/fvn.pk2"
[ -f "$pack" ] || fail "no sample data pack at $pack"
cp "$sample/maps/Green Valley.mp2" gv.mp2

cat > grow.txt <<SCRIPT
load gv.mp2
info
map before.ppm block=2 pack=$pack
grow 20
info
map after.ppm block=2 pack=$pack
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run grow.txt
cp out.txt first.txt
expect_status 0 "$FVNTOOL_BIN" world run grow.txt
cmp -s first.txt out.txt || fail "two processes grew the towns differently"
grep -q '^year 1850$' out.txt || fail "twenty years did not pass: $(tail -5 out.txt)"
grep -q 'Millbrook: houses' out.txt || fail "Millbrook is not reported"
hash=$(sha256sum out.txt | cut -c1-16)
[ "$hash" = "4dfaffb8a9ce8aa9" ] || { tail -8 out.txt; fail "grow 20 hash $hash differs from the recorded one"; }

before=$(grep '^buildings ' out.txt | head -1 | cut -d' ' -f2)
after=$(grep '^buildings ' out.txt | tail -1 | cut -d' ' -f2)
[ "$after" -gt "$before" ] || fail "the towns did not grow ($before buildings before, $after after)"
cmp -s before.ppm after.ppm && fail "the map pictures show no change"
echo "fvntool city growth: ok"
