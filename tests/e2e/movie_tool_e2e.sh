#!/usr/bin/env bash
# fvntool movie: build movies with PCM and APCM sound, list them, and get their
# sound and a frame back through the movie reader.
. "$(dirname "$0")/e2e_lib.sh"
tool() { "$FVNTOOL_BIN" "$@"; }

sox -n -r 22050 -b 16 -c 1 -e signed-integer -t raw tone.raw synth 0.5 sine 440 vol 0.5

# PCM: the sound comes back byte for byte.
tool movie build pcm.mjpg --frames 5 --frame-ms 100 --sound tone.raw --rate 22050 --bits 16 --channels 1
tool movie info pcm.mjpg >info.txt
cat info.txt
grep -qx 'length 500 ms' info.txt || fail "length"
grep -qx 'sound 22050 Hz, 16 bits, 1 channels, NONE' info.txt || fail "sound header"
grep -qx 'video 5 frames, 320x240, JFIF, 100 ms a frame' info.txt || fail "video header"
[ "$(grep -c ' vidD ' info.txt)" -eq 5 ] || fail "five frames listed"
[ "$(tail -n 1 info.txt)" = DONE ] || fail "DONE last"
tool movie audio pcm.mjpg pcm_out.raw
cmp pcm_out.raw tone.raw || fail "PCM sound differs"

# APCM: decoded to 16-bit samples close to the tone.
tool movie build apcm.mjpg --no-video --sound tone.raw --rate 22050 --apcm
tool movie info apcm.mjpg | grep -qx 'sound 22050 Hz, 16 bits, 1 channels, APCM' || fail "APCM header"
tool movie audio apcm.mjpg apcm_out.raw
# Two samples a code byte: an odd sample count gains one sample.
samples=$(($(stat -c %s tone.raw) / 2))
[ "$(stat -c %s apcm_out.raw)" -eq $(((samples + 1) / 2 * 4)) ] || fail "APCM length"
raw="-t raw -r 22050 -e signed-integer -b 16 -c 1"
# shellcheck disable=SC2086
diff_rms=$(sox -m $raw tone.raw -v -1 $raw apcm_out.raw -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
echo "APCM error RMS: $diff_rms"
awk -v d="$diff_rms" 'BEGIN { exit !(d < 0.02) }' || fail "APCM sound too far from the tone"

# A frame as the reader decodes it, against ImageMagick's decoding of the same JPEG.
frame_jpeg() {  # N OUT: the payload of the N-th vidD chunk (from 0)
  local line off len
  line=$(grep ' vidD ' info.txt | sed -n "$(($1 + 1))p")
  off=$(echo "$line" | cut -d' ' -f1)
  len=$(echo "$line" | cut -d' ' -f4)
  dd if=pcm.mjpg of="$2" iflag=skip_bytes,count_bytes skip=$((off + 12)) count="$len" status=none
}
tool movie frame pcm.mjpg 3 f3.ppm
head -c 15 f3.ppm | grep -q '^P6' || fail "not a PPM"
frame_jpeg 3 f3.jpg
frame_jpeg 2 f2.jpg
convert f3.jpg ref3.ppm
convert f2.jpg ref2.ppm
# compare exits 1 when the pictures differ at all; its normalised RMSE is in brackets.
rmse() { { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\)).*/\1/'; }
same=$(rmse f3.ppm ref3.ppm)
other=$(rmse f3.ppm ref2.ppm)
echo "frame 3 against its JPEG: $same, against frame 2: $other"
awk -v s="$same" -v o="$other" 'BEGIN { exit !(s < 0.05 && o > 3 * s) }' || fail "frame 3 is not its JPEG"

# Refusals.
if tool movie frame pcm.mjpg 5 x.ppm 2>err.txt; then fail "frame 5 of 5"; fi
grep -q 'has no frame 5' err.txt || fail "no frame message"
printf 'not a movie' >bad.mjpg
if tool movie info bad.mjpg 2>err.txt; then fail "info of a non-movie"; fi
grep -q 'bad.mjpg is not an MOTLEX animation' err.txt || fail "magic message"
if tool movie audio apcm.mjpg /dev/null && tool movie frame apcm.mjpg 0 x.ppm 2>err.txt; then fail "frame of a sound-only movie"; fi
grep -q 'has no video' err.txt || fail "no video message"
if tool movie build x.mjpg --sound tone.raw --bits 8 --apcm 2>err.txt; then fail "8-bit APCM"; fi
grep -q 'APCM sound is 16-bit mono' err.txt || fail "APCM format message"
echo "movie tool: all checks passed"
