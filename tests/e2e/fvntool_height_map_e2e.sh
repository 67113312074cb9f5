#!/usr/bin/env bash
# The height-map import and the terrain fills through the headless runner:
# a 61 x 41 grey picture written by ImageMagick (three planes, rows of 61
# bytes) on a 60 x 40 map gives each corner its pixel less one (black 0); a
# water fill from the lowest cell of one valley paints exactly that valley,
# as this script finds it from the imported heights; its preview marks the
# same cells; the sea level floods every cell whose corners lie at or below
# it; a missing file and a damaged picture are refused with their texts and
# leave the map flat.
. "$(dirname "$0")/e2e_lib.sh"

W=60 H=40
# Two valleys with flat floors, the western one higher than the eastern, in
# ground of 200, and a black corner.
awk -v w=$((W + 1)) -v h=$((H + 1)) 'function abs(v) { return v < 0 ? -v : v }
  function beyond(v, r) { return v > r ? v - r : 0 }
  BEGIN {
    print "P2"; print w, h; print 255
    for (y = 0; y < h; y++) {
      line = ""
      for (x = 0; x < w; x++) {
        p = 200
        if (abs(y - 20) <= 10 && x >= 3 && x <= 27) p = 100 + 9 * beyond(abs(y - 20), 3) + 6 * beyond(abs(x - 15), 5)
        if (abs(y - 20) <= 10 && x >= 36 && x <= 58) p = 60 + 9 * beyond(abs(y - 20), 2) + 6 * beyond(abs(x - 47), 4)
        if (p > 200) p = 200
        if (x < 3 && y < 3) p = 0
        line = line p " "
      }
      print line
    }
  }' > land.pgm
convert land.pgm land.pcx || fail "ImageMagick could not write the picture"
[ "$(od -An -tu1 -j65 -N1 land.pcx | tr -d ' ')" = 3 ] || fail "the picture is not in three planes"
[ "$(od -An -tu2 -j66 -N2 land.pcx | tr -d ' ')" = 61 ] || fail "the picture's rows are not 61 bytes"

# The corner heights of a dump, one "vx vy height" line per vertex.
vertices() {
  awk '{ split($NF, h, "[=,]"); x = $1; y = $2
         print x, y, h[2]; print x + 1, y, h[3]; print x + 1, y + 1, h[4]; print x, y + 1, h[5] }' "$1" | sort -u
}

cat > import.txt <<'SCRIPT'
new 60 40 import=land.pcx
dump before.txt
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run import.txt
grep -q 'refused' out.txt && fail "the picture was refused: $(cat out.txt)"
# Each corner is its pixel less one; black gives 0 from three planes.
awk 'NR > 3 { for (i = 1; i <= NF; i++) { x = (n % 61); y = int(n / 61); n++; print x, y, ($i > 0 ? $i - 1 : 0) } }' \
  land.pgm | sort -u > want.txt
vertices before.txt > got.txt
[ "$(wc -l < got.txt)" -eq $(((W + 1) * (H + 1))) ] || fail "the dump does not hold every corner"
diff -q want.txt got.txt > /dev/null || fail "the corners are not the pixels less one: $(diff want.txt got.txt | head -5)"
awk '$5 != "class=6" { bad = 1 } END { exit bad }' before.txt || fail "the imported map is not class 6 throughout"
echo "the picture's pixels less one are the map's corners"

# The western valley's lowest cell (the first in row order) and its basin:
# the cells joined to it whose corner sums are at most its own.
read -r sx sy count < <(awk '
  { split($NF, h, "[=,]"); s = h[2] + h[3] + h[4] + h[5]; sum[$1 "," $2] = s
    if ($1 >= 5 && $1 <= 25 && (best == "" || s < low)) { low = s; best = $1 " " $2 } }
  END {
    split(best, b, " "); open[1] = best; n = 1; seen[b[1] "," b[2]] = 1; count = 1
    while (n > 0) {
      split(open[n], c, " "); n--
      for (d = 0; d < 4; d++) {
        nx = c[1] + (d == 0 ? -1 : d == 2 ? 1 : 0); ny = c[2] + (d == 1 ? -1 : d == 3 ? 1 : 0)
        k = nx "," ny
        if (!(k in sum) || (k in seen) || sum[k] > low) continue
        seen[k] = 1; count++; open[++n] = nx " " ny
      }
    }
    for (k in seen) print k > "basin.txt"
    print b[1], b[2], count
  }' before.txt)
sort basin.txt > basin.sorted
[ "$count" -gt 20 ] || fail "the valley's basin holds only $count cells"

cat > fill.txt <<SCRIPT
new 60 40 import=land.pcx
fill $sx $sy 18 1 preview
fill $sx $sy 18 1
dump after.txt
sea-level 130
SCRIPT
expect_status 0 "$FVNTOOL_BIN" world run fill.txt
grep -q "^fill matched=$count box=.* marked=$count\$" out.txt || fail "the preview does not mark the $count cells: $(cat out.txt)"
grep -q "^fill matched=$count box=" out.txt || fail "the fill did not match the $count cells: $(cat out.txt)"
awk '$5 == "class=18" { print $1 "," $2 }' after.txt | sort > water.txt
diff -q basin.sorted water.txt > /dev/null || fail "the water is not the valley's basin: $(diff basin.sorted water.txt | head -5)"
level=$(awk -v x="$sx" -v y="$sy" '$1 == x && $2 == y { split($NF, h, "[=,]"); s = h[2] + h[3] + h[4] + h[5]
  print (s - (s % 4 + 4) % 4) / 4 }' before.txt)
awk -v l="$level" '$5 == "class=18" && $NF != "heights=" l "," l "," l "," l { bad = 1 } END { exit bad }' after.txt ||
  fail "the valley's water does not lie at $level"
echo "a water fill from the valley's lowest cell paints exactly that valley ($count cells), at its level"

# The sea level: cells whose four corners lie at or below it, counted from the filled map.
low=$(awk '{ split($NF, h, "[=,]"); if (h[2] <= 130 && h[3] <= 130 && h[4] <= 130 && h[5] <= 130 || $5 == "class=18") n++ }
  END { print n }' after.txt)
grep -qx "sea-level 130 water=$low" out.txt || fail "the sea level did not flood the $low low cells: $(cat out.txt)"

# Refusals: the text and the path, and a flat map.
head -c 200 land.pcx > cut.pcx
printf 'new 30 20 import=missing.pcx\ndump flat1.txt\nnew 30 20 import=cut.pcx scale=300\ndump flat2.txt\n' > refused.txt
expect_status 0 "$FVNTOOL_BIN" world run refused.txt
grep -qx 'import refused: text 7 missing.pcx' out.txt || fail "a missing file is not refused with text 7: $(cat out.txt)"
grep -qx 'import refused: text 4540 cut.pcx' out.txt || fail "a cut picture is not refused with text 4540: $(cat out.txt)"
for f in flat1.txt flat2.txt; do
  grep -v 'heights=0,0,0,0$' "$f" | grep -q . && fail "a refused import left the map not flat ($f)"
done
echo "a missing file and a damaged picture are refused and leave the map flat"
