#!/usr/bin/env bash
# fvntool sample: refuses sources that would give a broken data set (item
# names that clash, sounds and movies the game does not know or would play
# wrongly, texts the game would skip, files outside the install folder),
# naming the row, and leaves the folder it was given untouched; a run on
# the sources makes the very bytes of the build's own set.
. "$(dirname "$0")/e2e_lib.sh"

cp -r "$FVN_SOURCE_DIR/data" good
expect_status 0 "$FVNTOOL_BIN" sample set --data good
# The same sources give the same bytes on every run: the build's own set.
[ -f "${FVN_BUILD_SAMPLE:?the environment names no FVN_BUILD_SAMPLE}/data/fvn.pk2" ] || fail "no sample set in $FVN_BUILD_SAMPLE"
diff -r set "$FVN_BUILD_SAMPLE" || fail "a second run made other bytes than the build's"
cp -r set before

# Each case: a file of the sources, a line added to it, and the message.
cases=(
  "sample/sounds.txt|pack  BUTTU61M.raw  sound  tone 100 100|share a name hash (the same name)"
  "sample/sounds.txt|pack  nosuch61m.raw  sound  tone 100 100|no sound of the game's sound table"
  "sample/movies.txt|file  anim/nosuch.mjpg  movie  sound 500 300|no movie of the game's movie table"
  "sample/movies.txt|file  anim/br_01.mjpg  movie  sound 500 300|made twice"
  "sample/files.txt|file  ../outside.txt  text  texts/english.lng|not a file name inside the install folder"
  "sample/files.txt|file  x.txt  text  ../secret|not a path inside the data folder"
  "sample/files.txt|pack  x.dat  nosuch  1|no generator 'nosuch'"
  "texts/english.lng|9999 \"a [bracket]\"|brackets"
  "texts/english.lng|9998 \"no closing quote|not a text line"
  "texts/english.lng|2938 \"given twice\"|given twice"
  "pictures/splash.txt|text 166 36 308 42 11 1 \"Ferrovane\"|is not a number from 1 to 10"
  "palettes/standard.txt|0 255 cube333|the rule is"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line message <<<"$c"
  rm -rf bad && cp -r good bad
  printf '%s\n' "$line" >>"bad/$file"
  expect_status 1 "$FVNTOOL_BIN" sample set --data bad
  grep -qF "$message" err.txt || { cat err.txt; fail "'$line' in $file: no message '$message'"; }
  grep -q "$(basename "$file")" err.txt || { cat err.txt; fail "'$line' in $file: the message does not name the file"; }
done

# Rows changed in place: a sound of no known kind, a full-screen movie too
# large to show doubled, a chapter film whose year is no number.
changes=(
  "sample/sounds.txt|pack  jungL61m.raw .*|pack jungL61m.raw sound hum 100|the sound is"
  "sample/movies.txt|file  anim/intro_01.mjpg .*|file anim/intro_01.mjpg movie video 640x480 2 100|at most 320x240"
  "sample/movies.txt|file  anim/cv01.mjpg .*|file anim/cv01.mjpg movie video 320x240 12 100 chapter:meadows:18x8:spring:noon:town|is no film"
)
for c in "${changes[@]}"; do
  IFS='|' read -r file pattern line message <<<"$c"
  rm -rf bad && cp -r good bad
  sed -i "s|^$pattern\$|$line|" "bad/$file"
  grep -qxF "$line" "bad/$file" || fail "the case '$line' changed nothing"
  expect_status 1 "$FVNTOOL_BIN" sample set --data bad
  grep -qF "$message" err.txt || { cat err.txt; fail "'$line' in $file: no message '$message'"; }
done

diff -r set before >/dev/null || fail "a refused run changed the folder"
