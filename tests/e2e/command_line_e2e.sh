#!/usr/bin/env bash
# The command line of the real program: usage, version and unknown options end
# the program before any window opens; the first start creates the preferences
# folders.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home="$work/home"
mkdir -p -m 0700 "$home/.tarn/fvn"

usage="$work/usage.txt"
{
  printf '\nUsage: fvn [options]\n'
  printf '     [-h | --help]           Display this help message\n'
  printf '     [-v | --version]        Display the game version\n'
  printf '     [-f | --fullscreen]     Run the game fullscreen\n'
  printf '     [-w | --windowed]       Run the game in a window\n'
  printf '     [-s | --nosound]        Do not access the soundcard\n'
  printf '     [-c | --nocdrom]        Do not access the CD-ROM\n'
  printf '     [-u | --update]         Run the Tarn auto-update tool\n'
  printf '     [-q | --tellus]         Run the Tarn Tellus support tool\n'
  printf '     [-z | --compress]       Compress save games and scenarios\n'
  printf '\n'
} >"$usage"
version="$work/version.txt"
printf 'Ferrovane 1.54c\nBuilt with glibc-2.1 on x86\n' >"$version"

# Runs fvn with HOME=$1 and the other arguments, without a display; checks
# the status and that stdout matches the file, stderr empty.
expect() {
  local h=$1 status=$2 file=$3; shift 3
  local got=0
  env -u DISPLAY -u SDL_VIDEODRIVER -u FVN_DATA HOME="$h" "$FVN_BIN" "$@" >"$work/out.txt" 2>"$work/err.txt" || got=$?
  if [ "$got" -ne "$status" ]; then echo "fvn $*: status $got, expected $status"; cat "$work/err.txt"; exit 1; fi
  if ! cmp -s "$work/out.txt" "$file"; then echo "fvn $*: unexpected output"; diff "$file" "$work/out.txt" || true; exit 1; fi
  if [ -s "$work/err.txt" ]; then echo "fvn $*: unexpected stderr"; cat "$work/err.txt"; exit 1; fi
  echo "fvn $*: ok"
}

expect "$home" 0 "$usage" --help
expect "$home" 0 "$usage" -h
expect "$home" 0 "$usage" -help
expect "$home" 0 "$version" --version
expect "$home" 0 "$version" -v
expect "$home" 1 "$usage" --no-such-option
expect "$home" 1 "$usage" -Y

# A fresh home: both folders are made, mode 0700, and said so first.
fresh="$work/fresh"
mkdir "$fresh"
{
  printf 'Creating Tarn preferences directory: %s/.tarn/\n' "$fresh"
  printf 'Creating fvn preferences directory: %s/.tarn/fvn\n' "$fresh"
  cat "$version"
} >"$work/first.txt"
expect "$fresh" 0 "$work/first.txt" --version
for d in "$fresh/.tarn" "$fresh/.tarn/fvn"; do
  mode=$(stat -c %a "$d")
  if [ "$mode" != 700 ]; then echo "$d has mode $mode"; exit 1; fi
done
expect "$fresh" 0 "$version" --version
