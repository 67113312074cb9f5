#!/usr/bin/env bash
# fvntool tables: the constant tables as the game holds them after start-up.
. "$(dirname "$0")/e2e_lib.sh"

"$FVNTOOL_BIN" tables tiles > tiles.txt || fail "tables tiles failed"
grep -qx 'tile 590 18 221' tiles.txt || fail "water's first tile is not 590 with picture 221"
grep -qx 'tile 672 0 0' tiles.txt || fail "tile 672 is not class 0, picture 0"
grep -qx 'water-picture-offset -221' tiles.txt || fail "no water picture offset"
[ "$(grep -c '^tile ' tiles.txt)" -eq 673 ] || fail "not 673 tiles"

"$FVNTOOL_BIN" tables types > types.txt || fail "tables types failed"
[ "$(grep -c '^type ' types.txt)" -eq 122 ] || fail "not 122 building types"
grep -A1 '^type 0 sta10 ' types.txt | grep -q 'width 4 depth 2 main (2, 1)' || fail "sta10's derived fields"
grep -A1 '^type 119 airpt ' types.txt | grep -q 'width 8 depth 10' || fail "the airport is not 8 x 10"

"$FVNTOOL_BIN" tables recipes 14 1950 > recipes.txt || fail "tables recipes failed"
grep -q 'row 1 1950-9999 conversion product 17' recipes.txt || fail "the power station does not convert in 1950"
grep -q '^  slots 18:4$' recipes.txt || fail "the power station takes no coal"

"$FVNTOOL_BIN" tables engines > engines.txt || fail "tables engines failed"
[ "$(grep -c '^engine ' engines.txt)" -eq 66 ] || fail "not 66 engine models"
# model 0: engine car 0 then tender 1, weighing both; model 3 has no tender.
grep -q '^engine 0 717 1 1829-1851 .* 0 1 60 0 382 14$' engines.txt || fail "model 0's cars, weight and display speed"
grep -q '^engine 3 3050 1 1973-9999 .* 6 - 30 2 552 244$' engines.txt || fail "model 3's car, weight and display speed"
grep -q '^engine 6 723 0 ' engines.txt || fail "model 6 is offered"

"$FVNTOOL_BIN" tables cars > cars.txt || fail "tables cars failed"
[ "$(grep -c '^car ' cars.txt)" -eq 175 ] || fail "not 175 car types"
grep -q '^car 1 troc_ tender 0 127 14 30 30 1829-1851 ' cars.txt || fail "the tender of model 0 lacks its model's years"
grep -q '^car 91 fdin3 car 255 44 104 25 40 9999-9999 ' cars.txt || fail "row 91 is offered"

# Every rate is the source rate times 1.4 in double, truncated; lives in minutes are days x 1440.
"$FVNTOOL_BIN" tables cargo > cargo.txt || fail "tables cargo failed"
[ "$(grep -c '^cargo ' cargo.txt)" -eq 46 ] || fail "not 46 cargo rows"
awk 'NR == FNR { if ($1 ~ /^[0-9]+$/) { rate[$1] = $4; life[$1] = $5 } next }
     $1 == "cargo" && $2 < 44 {
       if ($5 != int(rate[$2] * 1.4)) { print "cargo " $2 " rate " $5; bad = 1 }
       if ($7 != life[$2] * 1440) { print "cargo " $2 " life " $7; bad = 1 }
     }
     END { exit bad }' "$FVN_SOURCE_DIR/data/tables/cargo_types.txt" cargo.txt || fail "cargo rates or lives differ"
grep -qx 'cargo 0 848 0 78400 500 720000 0.449999988 1800 9999 9999 0.349999994 0' cargo.txt || fail "passengers' row"

"$FVNTOOL_BIN" tables improvements > improvements.txt || fail "tables improvements failed"
[ "$(grep -c '^improvement ' improvements.txt)" -eq 30 ] || fail "not 30 improvement rows"
grep -qx 'improvement 0 "STATNA" 50000 1800 9999 1 0x00000006' improvements.txt || fail "STATNA's row"
grep -qx 'improvement 13 "      " 0 1800 9999 0 0x00000000' improvements.txt || fail "a blank row"

expect_status 1 "$FVNTOOL_BIN" tables
expect_status 1 "$FVNTOOL_BIN" tables nosuchtable
expect_status 1 "$FVNTOOL_BIN" tables recipes 53 1900
expect_status 1 "$FVNTOOL_BIN" tables recipes 14
echo "fvntool tables: ok"
