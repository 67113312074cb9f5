#!/usr/bin/env bash
# Makes the seed corpus of every fuzz target: fuzz/seeds.sh BUILD OUT
#
# OUT/<name>/ (for the target <name>_fuzz) gets, when there are any:
#   - the small hand-made seeds in fuzz/seeds/<name>/;
#   - the inputs that once found a fault, fuzz/regressions/<name>/;
#   - the seeds the target writes with the game's own writers
#     (FUZZ_SEED_WRITER, run with FVN_FUZZ_WRITE_SEEDS);
#   - files made with fvntool (below), and the small files and items of the
#     sample data set.
set -euo pipefail
BUILD=$1
OUT=$2
SRC=$(cd "$(dirname "$0")" && pwd)
# The data tool and a made sample set may come from another build.
TOOL=${FVN_FUZZ_TOOL:-$BUILD/fvntool}
SAMPLE=${FVN_FUZZ_SAMPLE:-}

rm -rf "$OUT"
mkdir -p "$OUT"
while read -r target; do
  [ -n "$target" ] || continue
  name=${target%_fuzz}
  mkdir -p "$OUT/$name"
  for dir in "$SRC/seeds/$name" "$SRC/regressions/$name"; do
    if [ -d "$dir" ]; then find "$dir" -maxdepth 1 -type f -exec cp {} "$OUT/$name/" \;; fi
  done
  FVN_FUZZ_WRITE_SEEDS=$OUT/$name "$BUILD/fuzz/$target" >/dev/null
done < "$BUILD/fuzz/targets.txt"

# Seeds for a target that exists, by its name.
want() { [ -d "$OUT/$1" ]; }

LNG=$SRC/seeds/language/english.lng
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if want movie; then
  "$TOOL" movie build "$work/apcm.mjpg" --size 32x16 --frames 3 --frame-ms 80 --tone 440 --tone-ms 240 --rate 8000 --apcm
  "$TOOL" movie build "$work/pcm16.mjpg" --size 16x16 --frames 2 --quality 20 --tone 200 --tone-ms 100 --rate 4000
  "$TOOL" movie build "$OUT/movie/pcm8_stereo.mjpg" --no-video --tone 300 --tone-ms 120 --rate 4000 --bits 8 --channels 2
  "$TOOL" movie build "$OUT/movie/silent.mjpg" --size 24x8 --frames 2 --quality 10
  # The target plays a movie as the low bits of its total length say (see
  # movie_fuzz.cpp): copies whose lengths choose each target and pacing.
  for total in 00 05 0a 1c 13 24; do
    for m in apcm pcm16; do
      cp "$work/$m.mjpg" "$OUT/movie/${m}_$total.mjpg"
      printf "\\x00\\x00\\x00\\x$total" | dd of="$OUT/movie/${m}_$total.mjpg" bs=1 seek=12 conv=notrunc status=none
    done
  done
fi
if want data_pack; then
  cp "$LNG" "$work/default2.lng"
  printf 'tag0\005\000\000\000hello' > "$work/window.win"
  "$TOOL" pack build "$OUT/data_pack/texts.pk2" "$work/default2.lng" "$work/window.win"
  "$TOOL" pack build "$OUT/data_pack/one.pk2" "$work/window.win"
fi
if want lzhuf; then
  "$TOOL" lzhuf compress "$LNG" "$OUT/lzhuf/english.lzh"
  head -c 3000 /dev/zero > "$work/zeros"
  "$TOOL" lzhuf compress "$work/zeros" "$OUT/lzhuf/zeros.lzh"
  printf '\xffstretched' > "$OUT/lzhuf/stretched"  # a first byte of 0xFF: the long data
fi
if want file_slot; then
  cp "$LNG" "$OUT/file_slot/plain.lng"
  gzip -9 -c "$LNG" > "$OUT/file_slot/english.lng.gz"
  # Two members back to back, as concatenated gzip files are.
  { gzip -c "$LNG"; printf 'second member\n' | gzip -c; } > "$OUT/file_slot/two_members.gz"
fi

# Picture banks from text sources with the data tool: every frame kind, shade
# and alpha runs, animation ticks, a top layer and frames for finer zoom levels.
pgm() {  # pgm FILE WIDTH HEIGHT: values from a pattern of 0 (clear), shades 7 and 8, and colours
  local file=$1 w=$2 h=$3 x y
  { printf 'P2\n%d %d\n255\n' "$w" "$h"
    for ((y = 0; y < h; y++)); do
      for ((x = 0; x < w; x++)); do printf '%d ' $(( (x * 5 + y * 3) % 11 == 0 ? 0 : (x + y) % 4 == 0 ? 7 + y % 2 : 10 + (x * 13 + y * 29) % 240 )); done
      printf '\n'
    done; } > "$file"
}
pgm "$work/stripes.pgm" 9 6
pgm "$work/wide.pgm" 70 3
cat > "$work/pictures.txt" <<'EOF'
entry palette=0
sequence 0-5:0 ticks=0,1,2,1
frame coded stripes.pgm at=-3,-4 shade=7:1 shade=8:3
frame alpha stripes.pgm at=1,-2
frame raw stripes.pgm key0
sequence 0-5:1
frame raw stripes.pgm at=2,2
entry
sequence 0:0
frame coded wide.pgm at=-1,-1 shade=7:2
sequence 1-5:0
frame coded stripes.pgm zoom=0 at=-8,-8
entry palette=1
sequence 0-5:1
frame raw fill:6x5:9 zoom=1
EOF
"$TOOL" imb build "$work/pictures.imb" "$work/pictures.txt"
if want image_bank; then cp "$work/pictures.imb" "$OUT/image_bank/"; fi
# The drawing targets take their draw parameters first (see each target).
if want image_draw; then
  { printf '\x00\x03\x00\x28\x1e\x0a\x00\x0c\x00'; head -c 17 /dev/zero; cat "$work/pictures.imb"; } > "$OUT/image_draw/pictures_plain"
  { printf '\x03\x0f\x00\x20\x20\x04\x00\x06\x00\x02\x00\x01\x00\x18\x00\x14\x00\x00\xf8\x05\x04'
    head -c 5 /dev/zero; cat "$work/pictures.imb"; } > "$OUT/image_draw/pictures_shrunk"
fi

# The sample data set: every file small enough to mutate, by the target that reads it.
sample_set() {
  if [ -n "$SAMPLE" ]; then cp -r "$SAMPLE" "$work/sample"; else "$TOOL" sample "$work/sample" >/dev/null 2>&1; fi
}
if sample_set; then
  pick() {  # pick TARGET PATTERN
    if want "$1"; then find "$work/sample" -type f -iname "$2" -size -64k -exec cp {} "$OUT/$1/" \;; fi
  }
  pick data_pack '*.pk2'
  pick language '*.lng'
  pick file_slot '*.lng'
  pick movie '*.mjpg'
  pick preferences 'fvn_zqc.cfg'
  pick profile 'userprofile.txt'
  # Items of its pack: the smallest glyph bank and palette set 0.
  pack=$work/sample/data/fvn.pk2
  "$TOOL" pack cat "$pack" copp6.imb > "$work/copp6.imb"
  if want image_bank; then cp "$work/copp6.imb" "$OUT/image_bank/"; fi
  if want image_draw; then
    { printf '\x01\x01\x00\x30\x10\x02\x00\x08\x00'; head -c 8 /dev/zero; printf '\xff\x7f'; head -c 7 /dev/zero
      cat "$work/copp6.imb"; } > "$OUT/image_draw/copp6_glyphs"
  fi
  if want palette_set; then { printf '\x0c'; "$TOOL" pack cat "$pack" PALT0000.PAL; } > "$OUT/palette_set/PALT0000.PAL"; fi
fi
# Marked-up text: the sample language file's texts, drawn with font 2 in a wrapping box.
if want markup_text; then
  { printf '\x01\x21\x00\x02\x01\x03\x00\x02\x00\x02\x00\x96\x00\x5a\x00'; head -c 12 /dev/zero
    printf '\x9f\x63'; cat "$SRC/../data/texts/english.lng"; } > "$OUT/markup_text/english_texts"
fi
