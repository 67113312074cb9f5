#!/usr/bin/env bash
# Makes the seed corpus of every fuzz target: fuzz/seeds.sh BUILD OUT
#
# OUT/<name>/ (for the target <name>_fuzz) gets, when there are any:
#   - the small hand-made seeds in fuzz/seeds/<name>/;
#   - the inputs that once found a fault, fuzz/regressions/<name>/;
#   - the seeds the target writes with the game's own writers
#     (FUZZ_SEED_WRITER, run with FVN_FUZZ_WRITE_SEEDS);
#   - files made with fvntool (below), and the small files of the sample
#     data set once fvntool can make it.
set -euo pipefail
BUILD=$1
OUT=$2
SRC=$(cd "$(dirname "$0")" && pwd)
TOOL=$BUILD/fvntool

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

# The sample data set: every file small enough to mutate, by the target that reads it.
if "$TOOL" sample "$work/sample" >/dev/null 2>&1; then
  pick() {  # pick TARGET PATTERN
    if want "$1"; then find "$work/sample" -type f -iname "$2" -size -64k -exec cp {} "$OUT/$1/" \;; fi
  }
  pick data_pack '*.pk2'
  pick language '*.lng'
  pick file_slot '*.lng'
  pick movie '*.mjpg'
  pick preferences 'fvn_zqc.cfg'
  pick profile 'userprofile.txt'
fi
