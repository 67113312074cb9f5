#!/usr/bin/env bash
# The command line of the real program: usage, version and unknown options end
# the program before any window opens; the first start creates the preferences
# folders.
. "$(dirname "$0")/e2e_lib.sh"
: "${FVN_BIN:?}"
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

# runs HOME STATUS FILE ARG...: fvn with that HOME and the arguments, without
# a display, ends with STATUS, prints FILE and nothing on stderr.
runs() {
  local h=$1 status=$2 file=$3
  shift 3
  expect_status "$status" env -u DISPLAY -u SDL_VIDEODRIVER -u FVN_DATA HOME="$h" "$FVN_BIN" "$@"
  cmp -s out.txt "$file" || { diff "$file" out.txt || true; fail "fvn $*: unexpected output"; }
  [ ! -s err.txt ] || { cat err.txt; fail "fvn $*: unexpected stderr"; }
  echo "fvn $*: ok"
}

runs "$home" 0 "$usage" --help
runs "$home" 0 "$usage" -h
runs "$home" 0 "$usage" -help
runs "$home" 0 "$version" --version
runs "$home" 0 "$version" -v
runs "$home" 1 "$usage" --no-such-option
runs "$home" 1 "$usage" -Y

# A fresh home: both folders are made, mode 0700, and said so first.
fresh="$work/fresh"
mkdir "$fresh"
{
  printf 'Creating Tarn preferences directory: %s/.tarn/\n' "$fresh"
  printf 'Creating fvn preferences directory: %s/.tarn/fvn\n' "$fresh"
  cat "$version"
} >"$work/first.txt"
runs "$fresh" 0 "$work/first.txt" --version
for d in "$fresh/.tarn" "$fresh/.tarn/fvn"; do
  mode=$(stat -c %a "$d")
  [ "$mode" = 700 ] || fail "$d has mode $mode"
done
runs "$fresh" 0 "$version" --version
