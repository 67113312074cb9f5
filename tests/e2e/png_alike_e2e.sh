#!/usr/bin/env bash
# The scripts' picture comparison (equal_pictures) answers as ImageMagick
# does, whether png_alike or ImageMagick gives the answer: pictures alike or
# not, of one size or two, after black rectangles (their edges included,
# and wholly outside) and crops (inside and reaching out), 8 and 16 bits a
# channel, written with and without PNG's row filters, grey and with a
# palette; what png_alike tells, equal_pictures asks no ImageMagick for.
# And where a piece of a picture stands in it (subimage_search), as
# ImageMagick finds it, and what a picture holds (--stats, --count) as
# ImageMagick measures it.
. "$(dirname "$0")/e2e_lib.sh"
[ -n "${PNG_ALIKE_BIN:-}" ] || fail "the environment names no PNG_ALIKE_BIN"

# A signal box at dusk: sky, a lit window, the box and a semaphore arm.
convert -size 64x48 gradient:'#203060-#d08040' -fill '#5a3a22' -draw 'rectangle 20,18 44,47' \
  -fill '#f0d060' -draw 'rectangle 26,24 38,32' -fill '#c02020' -draw 'rectangle 46,6 62,9' \
  -fill '#303030' -draw 'rectangle 45,4 46,47' -depth 8 -define png:color-type=2 box.png
# The same pixels without row filters (as the grabs write them), one pixel
# changed at (30,28), the picture at 16 bits a channel, and pieces of it.
convert box.png -define png:compression-filter=0 -define png:color-type=2 flat.png
convert box.png -fill white -draw 'point 30,28' -define png:color-type=2 changed.png
convert box.png -depth 16 -define png:color-type=2 deep.png
convert deep.png -fill white -draw 'point 30,28' -define png:color-type=2 deep_changed.png
convert box.png -crop 20x10+26+24 +repage -define png:color-type=2 window.png
convert box.png -crop 40x40+30+20 +repage -define png:color-type=2 corner.png
convert box.png -crop 20x10+26+25 +repage -define png:color-type=2 lower.png
convert box.png -resize 65x48! -define png:color-type=2 wider.png
convert box.png -colorspace Gray grey.png
convert box.png -colors 16 -define png:color-type=3 palette.png
cp palette.png palette_copy.png
convert palette.png -fill white -draw 'point 30,28' -colors 16 -define png:color-type=3 palette_changed.png

# Case: WANT (0 alike, 1 not) | equal_pictures's arguments. A picture
# cropped reaching out, and only inside, are both cut to the picture.
cases=(
  "0|box.png -- flat.png"
  "1|box.png -- changed.png"
  "1|box.png -- wider.png"
  "0|box.png -fill black -draw rectangle@30,28@30,28 -- changed.png -fill black -draw rectangle@30,28@30,28"
  "0|box.png -fill black -draw rectangle@0,0@30,28 -- changed.png -fill black -draw rectangle@0,0@30,28"
  "0|box.png -fill black -draw rectangle@30,28@90,90 -- changed.png -fill black -draw rectangle@30,28@90,90"
  "0|box.png -fill black -draw rectangle@-5,-5@30,28 -- changed.png -fill black -draw rectangle@-5,-5@30,28"
  "1|box.png -fill black -draw rectangle@0,0@29,27 -- changed.png -fill black -draw rectangle@0,0@29,27"
  "1|box.png -fill black -draw rectangle@31,29@40,40 -- changed.png -fill black -draw rectangle@31,29@40,40"
  "1|box.png -fill black -draw rectangle@0,0@10,10 -draw rectangle@31,20@40,40 -- changed.png -fill black -draw rectangle@0,0@10,10 -draw rectangle@31,20@40,40"
  "0|box.png -fill black -draw rectangle@0,0@10,10 -draw rectangle@30,20@40,40 -- changed.png -fill black -draw rectangle@0,0@10,10 -draw rectangle@30,20@40,40"
  "1|box.png -fill black -draw rectangle@30,28@30,28 -- changed.png"
  "0|box.png -fill black -draw rectangle@70,10@90,20 -draw rectangle@10,50@20,60 -- flat.png"
  "1|box.png -fill black -draw rectangle@70,10@90,20 -- changed.png -fill black -draw rectangle@70,10@90,20"
  "0|box.png -crop 20x10+26+24 +repage -- window.png"
  "1|box.png -crop 20x10+26+24 +repage -- lower.png"
  "1|box.png -crop 20x10+26+24 +repage -- changed.png -crop 20x10+26+24 +repage"
  "0|box.png -crop 20x10+0+0 +repage -- changed.png -crop 20x10+0+0 +repage"
  "0|box.png -crop 40x40+30+20 +repage -- corner.png"
  "1|box.png -crop 40x40+30+20 +repage -- window.png"
  "0|changed.png -crop 20x10+26+25 +repage -fill black -draw rectangle@4,3@4,3 -- box.png -crop 20x10+26+25 +repage -fill black -draw rectangle@4,3@4,3"
  "1|changed.png -fill black -draw rectangle@4,3@4,3 -crop 20x10+26+25 +repage -- box.png -fill black -draw rectangle@4,3@4,3 -crop 20x10+26+25 +repage"
  "0|deep.png -- deep.png"
  "1|deep.png -- deep_changed.png"
  "0|deep.png -fill black -draw rectangle@30,28@30,28 -- deep_changed.png -fill black -draw rectangle@30,28@30,28"
  "0|deep.png -- box.png"
  "1|deep.png -- changed.png"
  "1|grey.png -- box.png"
  "0|palette.png -- palette_copy.png"
  "1|palette.png -- palette_changed.png"
  "0|palette.png -fill black -draw rectangle@30,28@30,28 -- palette_changed.png -fill black -draw rectangle@30,28@30,28"
)
for case in "${cases[@]}"; do
  want=${case%%|*}
  # The rectangles' spaces are written as @ in the table.
  read -ra args <<<"${case#*|}"
  args=("${args[@]//@/ }")
  tool=0; "$PNG_ALIKE_BIN" "${args[@]}" || tool=$?
  magick=0; magick_equal_pictures "${args[@]}" || magick=$?
  said=0; equal_pictures "${args[@]}" || said=$?
  [ "$magick" = "$want" ] || fail "ImageMagick says $magick, not $want, for ${case#*|}"
  [ "$said" = "$want" ] || fail "equal_pictures says $said, not $want, for ${case#*|}"
  [ "$tool" = "$want" ] || fail "png_alike says $tool, not $want, for ${case#*|}"
  # What png_alike can tell, equal_pictures takes from it alone: here it
  # finds no ImageMagick to ask.
  alone=0; PATH=/nonexistent equal_pictures "${args[@]}" 2>/dev/null || alone=$?
  [ "$alone" = "$want" ] || fail "equal_pictures says $alone without ImageMagick, not $want, for ${case#*|}"
done

# The pieces searched for: the lit window as ink (black on white, as the
# scripts cut texts), found in the picture's ink, once with a pixel changed
# (the fewest differing pixels is then 1, at the same place), and a piece
# that stands nowhere; in colour, the semaphore arm; a piece larger than
# the picture.
convert box.png -colorspace Gray -threshold 40% ink.png
convert ink.png -crop 16x12+24+22 +repage window_ink.png
convert window_ink.png -fill black -draw 'point 5,5' -fill white -draw 'point 6,6' window_ink_changed.png
convert -size 12x8 xc:white -fill black -draw 'rectangle 2,2 9,5' block.png
convert box.png -crop 20x8+44+3 +repage arm.png
for pair in "ink.png window_ink.png" "ink.png window_ink_changed.png" "ink.png block.png" "box.png arm.png" \
  "changed.png arm.png" "grey.png window_ink.png"; do
  read -r field part <<<"$pair"
  tool=$("$PNG_ALIKE_BIN" --search "$field" "$part") || fail "png_alike cannot search $field for $part"
  magick=$(compare -metric AE -dissimilarity-threshold 1000000 -subimage-search "$field" "$part" null: 2>&1 || true)
  [ "$tool" = "$magick" ] || fail "png_alike finds '$tool', ImageMagick '$magick', for $part in $field"
  [ "$(subimage_search "$field" "$part")" = "$magick" ] || fail "subimage_search does not say '$magick' for $part in $field"
done
holds ink.png window_ink.png || fail "the window's ink is not found"
holds ink.png block.png && fail "a block that stands nowhere is found"
"$PNG_ALIKE_BIN" --search arm.png box.png >/dev/null && fail "a picture larger than the field is found in it"

# The means, a pixel's colour, and the share of other colours than it:
# ImageMagick's means and pixel, and the pixels in which it finds the
# picture differ from one of that colour alone.
for args in "box.png 30,28" "box.png 0,0" "deep.png 50,8" "grey.png 30,28" "palette.png 10,40"; do
  read -r picture place <<<"$args"
  tool=$("$PNG_ALIKE_BIN" --stats "$picture" "$place") || fail "png_alike cannot measure $picture"
  magick=$(convert "$picture" -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:int(255*p{'"$place"'}.r+0.5)] %[fx:int(255*p{'"$place"'}.g+0.5)] %[fx:int(255*p{'"$place"'}.b+0.5)] ' info:)
  colour=$(convert "$picture" -format "%[pixel:p{$place}]" info:)
  convert "$picture" -fill "$colour" -colorize 100 one_colour.png
  other=$(compare -metric AE "$picture" one_colour.png null: 2>&1 || true)
  magick+=$(convert "$picture" -format "%[fx:$other / (w * h)]" info:)
  # ImageMagick gives six digits, png_alike six decimals.
  awk -v t="$tool" -v m="$magick" 'BEGIN { n = split(t, a, " "); split(m, b, " "); if (n != 7) exit 1
    for (i = 1; i <= 7; i++) { d = a[i] - b[i]; if (d < 0) d = -d; if (d > 0.0000011) exit 1 } }' ||
    fail "png_alike measures '$tool' in $picture at $place, ImageMagick '$magick'"
done
"$PNG_ALIKE_BIN" --stats box.png 64,0 2>/dev/null && fail "a place outside the picture is measured"
# Size, colours and deviation, as ImageMagick gives them (six digits).
for picture in box.png deep.png grey.png palette.png changed.png; do
  read -r tool_size tool_colours tool_deviation < <("$PNG_ALIKE_BIN" --summary "$picture") ||
    fail "png_alike cannot sum up $picture"
  read -r size colours deviation < <(convert "$picture" -format '%wx%h %k %[fx:standard_deviation]\n' info:)
  [ "$tool_size $tool_colours" = "$size $colours" ] &&
    awk -v t="$tool_deviation" -v m="$deviation" 'BEGIN { d = t - m; if (d < 0) d = -d; exit !(d <= 0.0000051) }' ||
    fail "png_alike sums up $picture as '$tool_size $tool_colours $tool_deviation', ImageMagick '$size $colours $deviation'"
done

# The grey, threshold, negate, channel, ink field and trim operations,
# written out as convert writes them, on a picture of many colours (a
# seeded plasma), its crop, a glyph-like grey picture read as PGM and a
# night picture: png_alike does each, and its picture is ImageMagick's
# pixel for pixel (its 16-bit grey quanta meet each threshold as
# ImageMagick's do).
convert -seed 7 -size 96x64 plasma: -depth 8 -alpha off -define png:color-type=2 plasma.png
convert -size 40x20 xc:white -fill '#202020' -draw 'rectangle 6,5 21,12' -fill '#909090' -draw 'rectangle 25,9 33,15' \
  -depth 8 glyph.pgm
convert plasma.png -depth 8 plasma.ppm
# The text waits' ink field (each pixel's brightest channel over the
# brightest around it), on a night ground that is black in places.
ink_field="-channel RGB -separate -evaluate-sequence max ( +clone -statistic Maximum 3x3 ) -compose DivideSrc -composite"
convert -size 48x24 xc:black -fill '#102040' -draw 'rectangle 0,12 47,23' -fill '#e0c060' -draw 'rectangle 5,4 9,16' \
  -fill '#806020' -draw 'rectangle 14,8 30,10' -fill '#4060a0' -draw 'point 40,5' -depth 8 -define png:color-type=2 night.png
for args in "plasma.png -colorspace Gray -threshold 50%" "plasma.png -colorspace gray -threshold 50% -negate" \
  "plasma.png -channel R -separate +channel -threshold 80% -negate" "plasma.ppm -colorspace Gray -threshold 0" \
  "plasma.png -crop 30x20+10+10 +repage -colorspace Gray -threshold 35% -negate" "glyph.pgm -threshold 50% -trim +repage" \
  "glyph.pgm -trim +repage -threshold 60%" \
  "plasma.png -fill black -draw rectangle@0,0@95,2 -draw rectangle@0,60@95,63 -draw rectangle@0,0@3,63 -trim +repage" \
  "plasma.png $ink_field -threshold 40%" "box.png -crop 40x30+20+14 +repage $ink_field -threshold 40%" \
  "night.png $ink_field -threshold 40%" "night.png $ink_field -threshold 75% -negate"; do
  read -ra args <<<"$args"
  args=("${args[@]//@/ }")
  rm -f tool.png
  "$PNG_ALIKE_BIN" --convert "${args[@]}" tool.png || fail "png_alike cannot convert ${args[*]}"
  convert "${args[@]}" magick.png
  magick_equal_pictures tool.png -- magick.png || fail "png_alike's ${args[*]} is not ImageMagick's"
  # The same as a comparison, and as the field of a search.
  "$PNG_ALIKE_BIN" "${args[@]}" -- tool.png || fail "png_alike compares ${args[*]} otherwise"
  [ "$(subimage_search "${args[@]}" -- magick.png -crop 8x6+2+1 +repage)" = \
    "$(compare -metric AE -dissimilarity-threshold 1000000 -subimage-search magick.png \
      "$(convert magick.png -crop 8x6+2+1 +repage part.png && echo part.png)" null: 2>&1 || true)" ] ||
    fail "subimage_search finds a piece of ${args[*]} otherwise than ImageMagick"
done
# Colour pictures or a threshold it cannot place are left to ImageMagick; so is a grey that 8 bits cannot hold.
for args in "plasma.png -threshold 50%" "plasma.png -colorspace Gray -threshold 120" "plasma.png -colorspace Gray"; do
  read -ra args <<<"$args"
  tool=0; "$PNG_ALIKE_BIN" --convert "${args[@]}" tool.png 2>/dev/null || tool=$?
  [ "$tool" = 2 ] || fail "png_alike converts ${args[*]} (status $tool), which it cannot tell"
done
# The pixels that differ beyond a fuzz, counted as compare counts them: the
# plasma against itself darkened and with a patch of one colour.
convert plasma.png -evaluate subtract 4% -fill '#3c5a78' -draw 'rectangle 10,10 40,30' -alpha off \
  -define png:color-type=2 plasma_changed.png
for fuzz in 0 1 3 5 10 40; do
  tool=$("$PNG_ALIKE_BIN" --differ --fuzz "$fuzz%" plasma.png -- plasma_changed.png) || fail "png_alike cannot count at $fuzz %"
  magick=$(compare -metric AE -fuzz "$fuzz%" plasma.png plasma_changed.png null: 2>&1 || true)
  [ "$tool" = "$magick" ] || fail "png_alike counts $tool pixels differing beyond $fuzz %, ImageMagick $magick"
  [ "$(pixels_differing "$fuzz" plasma.png -crop 20x20+5+5 +repage -- plasma_changed.png -crop 20x20+5+5 +repage)" = \
    "$(convert plasma.png -crop 20x20+5+5 +repage a.png && convert plasma_changed.png -crop 20x20+5+5 +repage b.png &&
      compare -metric AE -fuzz "$fuzz%" a.png b.png null: 2>&1 || true)" ] || fail "pixels_differing counts crops otherwise at $fuzz %"
done
"$PNG_ALIKE_BIN" --differ plasma.png -- box.png >/dev/null && fail "pictures of two sizes are counted as alike"
# The pixels within bounds on their channels, counted as -fx counts them:
# the lit window's yellow, the dusk sky's blue, over a whole picture and a crop.
for args in "box.png|r>0.9,g>0.8,b<0.75|r > 0.9 && g > 0.8 && b < 0.75" "plasma.png|b>0.5|b > 0.5" \
  "plasma.png -crop 40x30+20+10 +repage|r<0.4,g>0.3|r < 0.4 && g > 0.3" "deep.png|r>0.3,r<0.7,b<0.5|r > 0.3 && r < 0.7 && b < 0.5"; do
  IFS='|' read -r picture bounds fx <<<"$args"
  read -ra picture <<<"$picture"
  tool=$("$PNG_ALIKE_BIN" --count "${picture[@]}" "$bounds") || fail "png_alike cannot count $bounds in ${picture[*]}"
  magick=$(convert "${picture[@]}" -fx "$fx" -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$tool" = "$magick" ] || fail "png_alike counts $tool pixels of $bounds in ${picture[*]}, ImageMagick $magick"
  [ "$tool" -gt 0 ] || fail "no pixel of $bounds in ${picture[*]}: the case tests nothing"
done
for bounds in "" "r>" "x>0.5" "r>0.5," "r=0.5" "r>1.5"; do
  "$PNG_ALIKE_BIN" --count box.png "$bounds" 2>/dev/null && fail "png_alike counts within bounds '$bounds'"
done
# What a crop holds, measured as the whole picture cut first.
[ "$("$PNG_ALIKE_BIN" --stats box.png -crop 20x10+26+24 +repage 3,2)" = "$("$PNG_ALIKE_BIN" --stats window.png 3,2)" ] ||
  fail "png_alike measures a crop otherwise than the cut picture"

# Damaged files and operations it does not do are left to ImageMagick.
head -c 300 box.png >cut.png
for args in "cut.png -- box.png" "box.png -- missing.png" "box.png -resize 50% -- box.png -resize 50%" \
  "box.png -fill white -draw rectangle@0,0@1,1 -- box.png" "box.png -crop 10x10+80+80 +repage -- box.png" \
  "box.png -draw rectangle@0,0@1,1 -- box.png" "box.png box.png"; do
  read -ra args <<<"$args"
  args=("${args[@]//@/ }")
  tool=0; "$PNG_ALIKE_BIN" "${args[@]}" 2>/dev/null || tool=$?
  [ "$tool" = 2 ] || fail "png_alike answers $tool for ${args[*]}, which it cannot tell"
done
