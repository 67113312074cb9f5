#!/usr/bin/env bash
# The intro of the sample data set, the first thing a player sees, is a film
# of a train crossing a landscape, not a test pattern. Its frames, as the
# movie reader decodes them: sky above (blue), meadows below (green); the
# last frame shows the line empty again, and a frame of the crossing differs
# from it only in a band round the track below the clouds (the train and
# its smoke), a band whose right end moves to the left from frame to frame.
. "$(dirname "$0")/e2e_lib.sh"
opening FVNTOOL_BIN
movie="$work/sample/anim/intro_01.mjpg"
read -r frames width height < <("$FVNTOOL_BIN" movie info "$movie" | awk '/^video/ { split($4, s, "x"); print $2, s[1], s[2] }' | tr -d ,)
[ "$frames" -ge 30 ] || fail "the intro has $frames frames"
frame() { "$FVNTOOL_BIN" movie frame "$movie" "$1" "$work/f$1.ppm" >/dev/null || fail "frame $1 does not decode"; }
# The mean red, green and blue (0..255) of a region WxH+X+Y of a frame.
mean() { convert "$work/f$1.ppm" -crop "$2" +repage -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]\n' info:; }

last=$((frames - 1))
frame 0
frame "$last"
read -r r g b < <(mean 0 "${width}x$((height / 6))+0+0")
[ "$b" -gt $((r + 30)) ] && [ "$b" -gt "$g" ] || fail "the top of the first frame is no sky: $r $g $b"
read -r r g b < <(mean 0 "${width}x$((height / 8))+0+$((height - height / 8))")
[ "$g" -gt "$r" ] && [ "$g" -gt "$b" ] || fail "the bottom of the first frame is no meadow: $r $g $b"

# Below the clouds (the upper 40 % of the picture, which drift), where frame
# N differs from the last frame: the box WxH+X+Y of the differing pixels.
below=$((height * 2 / 5))
moved() {
  frame "$1"
  convert "$work/f$1.ppm" "$work/f$last.ppm" -compose difference -composite -colorspace gray -threshold 25% \
    -crop "${width}x$((height - below))+0+$below" +repage -format '%@\n' info:
}
previous=$((width + 1))
for n in $((frames / 4)) $((frames / 2)) $((frames * 3 / 4)); do
  box=$(moved "$n")
  read -r w h x _ < <(tr 'x+' '  ' <<<"$box")
  [ "$w" -gt $((width / 8)) ] || fail "frame $n hardly differs from the empty line: $box"
  [ "$h" -lt $((height / 2)) ] || fail "frame $n differs from the last one beyond a band round the track: $box"
  [ $((x + w)) -lt "$previous" ] || fail "the train does not move left at frame $n: $box after right end $previous"
  previous=$((x + w))
  echo "frame $n: the train and its smoke in $box"
done
echo "the intro shows a train crossing under the sky and over the meadows"
