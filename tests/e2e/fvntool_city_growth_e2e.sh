#!/usr/bin/env bash
# Twenty years of city growth on the sample scenario through fvntool: the
# towns' building counts give the recorded hash, two processes agree, and the
# map picture shows more buildings than before.
. "$(dirname "$0")/e2e_lib.sh"

sample="$(dirname "$FVN_BIN")/sample"
pack="$sample/data/fvn.pk2"
[ -f "$pack" ] || fail "no sample data pack at $pack"
cp "$sample/maps/Green Valley.mp2" gv.mp2

cat > grow.txt <<SCRIPT
load gv.mp2
map before.ppm block=2 pack=$pack
grow 20
map after.ppm block=2 pack=$pack
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run grow.txt
cp out.txt first.txt
expect_status 0 "$FVNTOOL_BIN" world run grow.txt
cmp -s first.txt out.txt || fail "two processes grew the towns differently"
grep -q '^year 1850$' out.txt || fail "twenty years did not pass: $(tail -5 out.txt)"
grep -q 'Millbrook: houses' out.txt || fail "Millbrook is not reported"
hash=$(sha256sum out.txt | cut -c1-16)
[ "$hash" = "2e71bc283db63a25" ] || { tail -8 out.txt; fail "grow 20 hash $hash differs from the recorded one"; }

# Buildings are drawn as blocks of (170, 40, 40).
count() { convert "$1" txt:- | grep -c '(170,40,40)' || true; }
before=$(count before.ppm)
after=$(count after.ppm)
[ "$after" -gt "$before" ] || fail "the map shows no growth ($before building pixels before, $after after)"
echo "fvntool city growth: ok"
