#!/usr/bin/env bash
# fvntool lzhuf: files compressed by the game's coder expand to the same bytes.
. "$(dirname "$0")/e2e_lib.sh"

head -c 1000000 /dev/urandom > random.bin
yes 'the same line again and again' | head -c 2000000 > repeated.txt || true
: > empty.bin
for f in random.bin repeated.txt empty.bin; do
  expect_status 0 "$FVNTOOL_BIN" lzhuf compress "$f" "$f.lzh"
  expect_status 0 "$FVNTOOL_BIN" lzhuf expand "$f.lzh" "$f.back"
  cmp -s "$f" "$f.back" || fail "$f does not come back"
  size=$(stat -c %s "$f")
  [ "$(head -c 4 "$f.lzh" | od -An -tu4 | tr -d ' ')" = "$size" ] || fail "$f.lzh does not start with the length"
done
[ "$(stat -c %s repeated.txt.lzh)" -lt 200000 ] || fail "repeated text does not shrink"
[ "$(stat -c %s empty.bin.lzh)" -eq 4 ] || fail "the empty file is not 4 bytes"

# A stream announcing more than it may is refused; a cut one still expands
# to its announced length.
printf '\xff\xff\xff\x7f\x00' > huge.lzh
expect_status 1 "$FVNTOOL_BIN" lzhuf expand huge.lzh huge.out
[ ! -e huge.out ] || fail "a refused expansion wrote a file"
head -c 100 random.bin.lzh > cut.lzh
expect_status 0 "$FVNTOOL_BIN" lzhuf expand cut.lzh cut.out
[ "$(stat -c %s cut.out)" -eq 1000000 ] || fail "the cut stream did not expand to its length"
expect_status 1 "$FVNTOOL_BIN" lzhuf expand no-such-file x
expect_status 1 "$FVNTOOL_BIN" lzhuf compress random.bin
echo "fvntool lzhuf: ok"
