#!/usr/bin/env bash
# Without any data pack the game prints one fatal line and fails.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# An earlier start made the preferences folder, so only the fatal line is printed.
mkdir -p -m 0700 "$home/.tarn/fvn"
out="$home/out.txt"
set +e
env -u FVN_DATA HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$FVN_BIN" --nocdrom >"$out" 2>"$home/err.txt"
status=$?
set -e
cat "$out"
if [ "$status" -ne 1 ]; then echo "expected status 1, got $status"; cat "$home/err.txt"; exit 1; fi
lines=$(wc -l <"$out")
if [ "$lines" -ne 1 ]; then echo "expected one line on stdout, got $lines"; exit 1; fi
grep -q '^Fatal Error: ' "$out" || { echo "the line is not a fatal error"; exit 1; }
