#!/usr/bin/env bash
# The sample art as a player sees it, drawn by the game's map renderer on
# the sample data set. The demo world at every zoom 2..7, in all four
# rotations, at 16 and 8 bits, and the catalogue sheets of the cars and the
# buildings are written into the build folder
# (art/demo_z<ZOOM>_r<ROTATION>_<DEPTH>.png, art/catalogue_*.png) to look at; every class of
# ground shows at 256 colours the colour it shows at 65536; and the rails of
# a straight track run along it, two of them, in every rotation.
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/data/fvn.pk2" ] || fail "no sample data set at $FVN_DATA"
pictures="$(dirname "$FVN_BIN")/art"
mkdir -p "$pictures"

# A picture PCX as the PNG file PNG, and what it holds: "R G B" means (0..1),
# the colour "R G B" at X,Y and the share of pixels of other colours.
pcx_stats() {
  convert "$1" "$2"
  picture_stats "$2" "$3"
}

# The mean colour "R G B" (0..1) as "hue saturation value" (degrees, 0..1, 0..1).
mean_hsv() {
  echo "$1" | awk '{
    r = $1; g = $2; b = $3; hi = r; lo = r
    if (g > hi) hi = g; if (b > hi) hi = b; if (g < lo) lo = g; if (b < lo) lo = b
    h = 0
    if (hi > lo) {
      if (hi == r) h = 60 * (g - b) / (hi - lo); else if (hi == g) h = 60 * (b - r) / (hi - lo) + 120; else h = 60 * (r - g) / (hi - lo) + 240
      if (h < 0) h += 360
    }
    printf "%.1f %.3f %.3f\n", h, (hi > 0 ? (hi - lo) / hi : 0), hi }'
}

# The demo world, every zoom, rotation and depth; each picture has its map
# in the middle and matches the other depth's picture in colour.
for zoom in 2 3 4 5 6 7; do
  for rotation in 0 1 2 3; do
    for depth in 16 8; do
      name="demo_z${zoom}_r${rotation}_${depth}"
      expect_status 0 "$FVNTOOL_BIN" render --demo "$name.pcx" --size 640x480 --zoom "$zoom" --rotation "$rotation" --depth "$depth"
      stats=$(pcx_stats "$name.pcx" "$pictures/$name.png" 320,240)
      read -r mr mg mb r g b other <<<"$stats"
      [ "$r $g $b" != "0 0 0" ] || fail "$name: no map in the middle"
      read -r "h$depth" "s$depth" "v$depth" < <(mean_hsv "$mr $mg $mb")
    done
    awk -v a="$h16" -v b="$h8" -v va="$v16" -v vb="$v8" 'BEGIN { d = a - b; if (d < 0) d = -d; if (d > 180) d = 360 - d;
      e = va - vb; if (e < 0) e = -e; exit !(d <= 10 && e <= 0.06) }' ||
      fail "zoom $zoom rotation $rotation: 16 bits show hue $h16 value $v16, 8 bits hue $h8 value $v8"
  done
done

# The catalogue sheets: every car and every building on one sheet at the
# largest zoom, in two rotations; the sheet shows more than its background.
for what in cars buildings; do
  for rotation in 0 1; do
    name="catalogue_${what}_r${rotation}"
    expect_status 0 "$FVNTOOL_BIN" render --catalogue "$name.pcx" --what "$what" --rotation "$rotation" --zoom 7
    listed=$(grep -c "^${what%s} " out.txt || true)
    [ "$listed" -gt 20 ] || fail "$name lists only $listed pictures"
    # The share of pixels of another colour than the corner's, the background.
    stats=$(pcx_stats "$name.pcx" "$pictures/$name.png" 0,0)
    read -r mr mg mb r g b drawn <<<"$stats"
    awk -v d="$drawn" 'BEGIN { exit !(d >= 0.1) }' || fail "$name is nearly all background ($drawn drawn)"
  done
done

# Each terrain class on a patch of its own (no blending): the middle of the
# patch has nearly the same mean colour at both depths.
{
  echo "new 36 28"
  for class in $(seq 0 18); do
    echo "paint $((1 + 7 * (class % 5))) $((1 + 7 * (class / 5))) 6 6 $class class"
  done
} > classes.script
for class in $(seq 0 18); do
  centre="$((4 + 7 * (class % 5))),$((4 + 7 * (class / 5)))"
  for depth in 16 8; do
    expect_status 0 "$FVNTOOL_BIN" render --demo "class${class}_$depth.pcx" --script classes.script --size 48x24 --zoom 5 --centre "$centre" --depth "$depth"
    stats=$(pcx_stats "class${class}_$depth.pcx" "class${class}_$depth.png" 0,0)
    read -r mr mg mb r g b other <<<"$stats"
    read -r "h$depth" "s$depth" "v$depth" < <(mean_hsv "$mr $mg $mb")
  done
  # The hue is compared where there is colour to have one.
  awk -v a="$h16" -v b="$h8" -v sa="$s16" -v sb="$s8" -v va="$v16" -v vb="$v8" 'BEGIN {
    d = a - b; if (d < 0) d = -d; if (d > 180) d = 360 - d
    ds = sa - sb; if (ds < 0) ds = -ds; dv = va - vb; if (dv < 0) dv = -dv
    exit !((sa < 0.2 || d <= 12) && ds <= 0.12 && dv <= 0.08) }' ||
    fail "class $class: 16 bits show hue $h16 saturation $s16 value $v16, 8 bits hue $h8 saturation $s8 value $v8"
done

# A straight track from north to south: in each rotation the bright rail
# tops lie along the track's direction on the screen (down to the left in
# rotations 0 and 2, down to the right in 1 and 3) as two lines, none
# between them.
{
  echo "new 8 8"
  echo "paint 0 0 8 8 5 class"
  for y in 1 2 3 4 5 6; do echo "track 3 $y 0,4"; done
  echo "pictures 0 0 7 7"
} > track.script
for rotation in 0 1 2 3; do
  expect_status 0 "$FVNTOOL_BIN" render --demo "track$rotation.pcx" --script track.script --size 320x200 --zoom 7 --rotation "$rotation" --centre 3,3
  # "x,y: (r,g,b) ...": the light steel of the rail tops.
  convert "track$rotation.pcx" txt:- | awk -F'[ ,:()]+' 'NR > 1 {
      r = $3 / 255; g = $4 / 255; b = $5 / 255; hi = r; lo = r
      if (g > hi) hi = g; if (b > hi) hi = b; if (g < lo) lo = g; if (b < lo) lo = b
      if (hi >= 0.75 && hi - lo <= 0.15 * hi) print $1, $2 }' > rails.txt
  read -r angle across centre count < <(awk '{ n++; sx += $1; sy += $2; xx += $1 * $1; yy += $2 * $2; xy += $1 * $2; x[n] = $1; y[n] = $2 }
    END {
      if (n < 50) { print 0, 0, 1, n; exit }
      mx = sx / n; my = sy / n; cxx = xx / n - mx * mx; cyy = yy / n - my * my; cxy = xy / n - mx * my
      a = 0.5 * atan2(2 * cxy, cxx - cyy)
      # Distance of each rail pixel from the line through the mean along the rails.
      for (i = 1; i <= n; i++) { d = -(x[i] - mx) * sin(a) + (y[i] - my) * cos(a); if (d < 0) d = -d; s += d * d; if (d <= 1) c++ }
      printf "%.1f %.2f %.2f %d\n", a * 57.29578, sqrt(s / n), c / n, n }' rails.txt)
  [ "$count" -ge 50 ] || fail "rotation $rotation: only $count rail pixels"
  want=$([ $((rotation % 2)) -eq 0 ] && echo -26.6 || echo 26.6)
  awk -v a="$angle" -v w="$want" 'BEGIN { d = a - w; if (d < 0) d = -d; exit !(d <= 4) }' ||
    fail "rotation $rotation: the rails run at $angle degrees, not $want"
  awk -v s="$across" -v c="$centre" 'BEGIN { exit !(s >= 2 && c <= 0.2) }' ||
    fail "rotation $rotation: the rails are not two lines ($across pixels apart from their middle, $centre of them on it)"
done
echo "PASS"
