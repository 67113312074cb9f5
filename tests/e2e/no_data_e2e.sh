#!/usr/bin/env bash
# Without its data the game prints one fatal line and ends with status 1.
# Without the language file (FVN_DATA unset, naming a missing folder or an
# empty one) the line tells that default2.lng could not be opened and where
# the game data was looked for, and names FVN_DATA; with the language file
# but no data pack it is the language file's own text 2930.
. "$(dirname "$0")/e2e_lib.sh"
: "${FVN_BIN:?}" "${FVN_SOURCE_DIR:?}"
home="$work"
# An earlier start made the preferences folder, so only the fatal line is printed.
mkdir -p -m 0700 "$home/.tarn/fvn"
mkdir -p "$home/empty" "$home/texts_only"
cp "$FVN_SOURCE_DIR/data/texts/english.lng" "$home/texts_only/default2.lng"
program_folder=$(cd "$(dirname "$FVN_BIN")" && pwd -P)

# run DATA: the game with FVN_DATA=DATA (unset when "-") ends with status 1
# and prints one line on stdout, kept in `line`.
run() {
  local data=()
  [ "$1" = - ] || data=(FVN_DATA="$1")
  expect_status 1 env -u FVN_DATA "${data[@]}" HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$FVN_BIN" --nocdrom
  [ "$(wc -l <out.txt)" -eq 1 ] || { cat out.txt; fail "FVN_DATA=$1: not one line on stdout"; }
  line=$(cat out.txt)
}

# Cases: FVN_DATA, then the folder the line must name.
while read -r data folder; do
  run "$data"
  want="Fatal Error: Could not open file 'default2.lng'. The game data was not found: no default2.lng in '$folder'. Set FVN_DATA to the folder that holds the game data."
  [ "$line" = "$want" ] || fail "FVN_DATA=$data printed '$line', not '$want'"
  echo "FVN_DATA=$data: $line"
done <<EOF
- $program_folder
$home/missing $home/missing
$home/empty $home/empty
EOF

run "$home/texts_only"
[ "$line" = "Fatal Error: $(sed -n 's/^2930 "\(.*\)"$/\1/p' "$home/texts_only/default2.lng")" ] ||
  fail "with the language file alone the line is '$line'"
echo "the language file without a data pack: $line"
