#!/usr/bin/env bash
# fvntool render --demo with the station boards: the demo's station gets its
# board where the projection puts it. The view is centred on the station's
# cell (12, 19) at zoom 5 in rotation 0, so the station point (31, 31) of the
# flat cell lies at (200, 157) of a 400 x 300 picture and the board's corner
# 100 >> 2 = 25 pixels further right and down, at (225, 182). Everything the
# boards add lies between the pointer's square (198, 155) and the board's far
# corner (352, 267); the frame's dark edge runs round the board's corners,
# and its wood shows left of the board's background (the wing) and below it
# (the foot); the slate inside is the boards' texture. A PNG stays in the
# build folder (render_boards.png).
. "$(dirname "$0")/e2e_lib.sh"

export FVN_DATA="$(dirname "$FVN_BIN")/sample"
[ -f "$FVN_DATA/data/fvn.pk2" ] || fail "no sample data set at $FVN_DATA"

# The demo's scenery and its lone station, without the town and the company
# line that follows them, whose stations have boards of their own.
sed '/^city /,$d' "$(dirname "$0")/../../data/maps/render_demo.script" > boards.script
view=(--size 400x300 --zoom 5 --rotation 0 --centre 12,19 --script boards.script)
expect_status 0 "$FVNTOOL_BIN" render --demo boards.pcx "${view[@]}" --boards 1
expect_status 0 "$FVNTOOL_BIN" render --demo plain.pcx "${view[@]}" --boards 0
[ "$(identify -format '%w %h' boards.pcx)" = "400 300" ] || fail "the picture is not 400 x 300"
convert boards.pcx "$(dirname "$FVN_BIN")/render_boards.png"

convert boards.pcx txt:- | tail -n +2 > boards.txt
convert plain.pcx txt:- | tail -n +2 > plain.txt
# The box of the pixels the boards changed.
read -r left top right bottom changed < <(paste -d'|' plain.txt boards.txt | awk -F'|' '
  { split($1, a, " "); split($2, b, " ");
    if (a[2] != b[2]) { split(a[1], p, "[,:]"); x = p[1] + 0; y = p[2] + 0;
      if (!n || x < l) l = x; if (!n || x > r) r = x; if (!n || y < t) t = y; if (!n || y > bo) bo = y; n++ } }
  END { print l + 0, t + 0, r + 0, bo + 0, n + 0 }')
[ "$changed" -gt 5000 ] || fail "the boards changed only $changed pixels"
[ "$left $top $right $bottom" = "198 155 352 267" ] ||
  fail "the board covers ($left, $top) .. ($right, $bottom), not (198, 155) .. (352, 267)"

pixel() { awk -v p="$2,$3:" '$1 == p { print $2 }' "$1"; }
bx=225 by=182
# The frame: its edge round the board's corners, its wood left of and below the background.
edge=$(pixel boards.txt $bx $by)
for at in "$((bx + 127)) $by" "$bx $((by + 85))" "$((bx + 127)) $((by + 85))"; do
  set -- $at
  [ "$(pixel boards.txt "$1" "$2")" = "$edge" ] || fail "($1, $2) is not the frame's edge $edge"
done
for at in "$((bx - 20)) $((by + 40))" "$((bx + 100)) $((by + 80))"; do
  set -- $at
  frame=$(pixel boards.txt "$1" "$2")
  [ "$frame" != "$edge" ] || fail "($1, $2) is the frame's edge, not its wood"
  [ "$(pixel plain.txt "$1" "$2")" != "$frame" ] || fail "($1, $2) is the ground's colour, not the frame's"
done
# The slate the letters stand on is the board's texture, drawn as the game
# draws it: dark patches, where the frame picture under it is a fine dither
# whose neighbours always differ.
read -r alike pairs brightest < <(awk -v x0=$((bx + 8)) -v y0=$((by + 20)) '
  { split($1, p, "[,:]"); x = p[1] + 0; y = p[2] + 0
    if (x >= x0 && x <= x0 + 40 && y >= y0 && y <= y0 + 48) {
      at[x "," y] = $2; gsub(/[()]/, "", $2); split($2, c, ","); for (i = 1; i <= 3; i++) if (c[i] > top) top = c[i] } }
  END { for (k in at) {
          split(k, q, ","); n = (q[1] + 1) "," q[2]; if (n in at) { pairs++; if (at[n] == at[k]) alike++ } }
        print alike + 0, pairs + 0, top + 0 }' boards.txt)
[ $((alike * 2)) -ge "$pairs" ] && [ "$brightest" -lt 96 ] ||
  fail "the board's slate is not its dark texture: $alike of $pairs neighbours alike, up to $brightest"
# The pointer's square on the station point.
square=$(pixel boards.txt 200 157)
for at in "198 155" "202 159" "198 159"; do
  set -- $at
  [ "$(pixel boards.txt "$1" "$2")" = "$square" ] || fail "the pointer's square does not reach ($1, $2)"
done

# Refusals: only 0 and 1.
expect_status 1 "$FVNTOOL_BIN" render --demo bad.pcx --boards 2
grep -q 'bad option --boards 2' err.txt || fail "--boards 2 is not refused by name"
echo "PASS"
