#!/usr/bin/env bash
# fvntool world run's scatter line: the brush's patches of mix 16 on a map of
# class 3 give only classes 6 and 7 inside the rectangle and leave the cells
# around it; the same script gives the same dump in two processes; a mix or a
# side out of range is named and ends the run with status 1.
. "$(dirname "$0")/e2e_lib.sh"

cat > scatter.txt <<'SCRIPT'
new 30 20 1830
paint 0 0 30 20 3 class,force
scatter 4 3 12 10 16
dump dump.txt
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run scatter.txt
cp dump.txt first.txt
expect_status 0 "$FVNTOOL_BIN" world run scatter.txt
cmp -s first.txt dump.txt || fail "two runs of the same script scatter differently"
# Inside the rectangle (blending aside, which keeps a cell's class): classes 6 and 7 only.
inside=$(awk '$1 >= 4 && $1 <= 15 && $2 >= 3 && $2 <= 12 { sub(/class=/, "", $5); print $5 }' dump.txt | sort -u | tr '\n' ' ')
[ -n "$inside" ] || fail "the dump has no cells inside the rectangle"
for c in $inside; do [ "$c" = 6 ] || [ "$c" = 7 ] || fail "mix 16 painted class $c inside the rectangle"; done
outside=$(awk '($1 < 3 || $1 > 16 || $2 < 2 || $2 > 13) { sub(/class=/, "", $5); print $5 }' dump.txt | sort -u | tr '\n' ' ')
[ "$outside" = "3 " ] || fail "cells away from the rectangle changed: classes $outside"
echo "the scatter line paints the mix's classes inside its rectangle only"

for bad in "scatter 0 0 10 10 18" "scatter 0 0 0 10 1" "scatter 0 0 1001 10 1"; do
  printf 'new 10 10\n%s\n' "$bad" > bad.txt
  expect_status 1 "$FVNTOOL_BIN" world run bad.txt
  grep -q "bad.txt:2:" err.txt || fail "'$bad' is not named"
done
echo "fvntool scatter: ok"
