#!/usr/bin/env bash
# Without its data the game prints one fatal line and ends with status 1.
# Without the language file (FVN_DATA unset, naming a missing folder or an
# empty one) the line tells that default2.lng could not be opened and where
# the game data was looked for, and names FVN_DATA; with the language file
# but no data pack it is the language file's own text 2930.
set -euo pipefail
: "${FVN_BIN:?}" "${FVN_SOURCE_DIR:?}"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# An earlier start made the preferences folder, so only the fatal line is printed.
mkdir -p -m 0700 "$home/.tarn/fvn"
mkdir -p "$home/empty" "$home/texts_only"
cp "$FVN_SOURCE_DIR/data/texts/english.lng" "$home/texts_only/default2.lng"
program_folder=$(cd "$(dirname "$FVN_BIN")" && pwd -P)
fail() { echo "FAIL: $*"; exit 1; }

# run DATA: the game with FVN_DATA=DATA (unset when "-"); its line in `line`.
run() {
  local out="$home/out.txt" status
  set +e
  if [ "$1" = - ]; then
    env -u FVN_DATA HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$FVN_BIN" --nocdrom >"$out" 2>"$home/err.txt"
  else
    env FVN_DATA="$1" HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$FVN_BIN" --nocdrom >"$out" 2>"$home/err.txt"
  fi
  status=$?
  set -e
  [ "$status" -eq 1 ] || { cat "$out" "$home/err.txt"; fail "FVN_DATA=$1: status $status, not 1"; }
  [ "$(wc -l <"$out")" -eq 1 ] || { cat "$out"; fail "FVN_DATA=$1: not one line on stdout"; }
  line=$(cat "$out")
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
