#!/usr/bin/env bash
# fvntool pack: build a pack from files, list it, read items back, refuse
# what it cannot do without leaving a broken pack behind.
. "$(dirname "$0")/e2e_lib.sh"

mkdir -p src/sub
printf 'layout text\n' > src/setup.win
head -c 100000 /dev/urandom > src/sub/Bank.imb
: > src/empty.dat

expect_status 0 "$FVNTOOL_BIN" pack build game.pk2 src/setup.win src/sub/Bank.imb src/empty.dat
[ "$(head -c 4 game.pk2 | od -An -tu4 | tr -d ' ')" = 3 ] || fail "the pack does not start with its item count"

expect_status 0 "$FVNTOOL_BIN" pack list game.pk2 setup.win BANK.IMB
[ "$(wc -l < out.txt)" -eq 3 ] || fail "list does not give one line per item"
grep -Eq '^[0-9a-f]{8} +0 +12 setup.win$' out.txt || { cat out.txt; fail "setup.win is not listed at offset 0 with 12 bytes"; }
grep -Eq '^[0-9a-f]{8} +12 +100000 BANK.IMB$' out.txt || { cat out.txt; fail "the bank is not listed"; }
grep -Eq '^[0-9a-f]{8} +100012 +0$' out.txt || { cat out.txt; fail "an item without a known name is not listed bare"; }

expect_status 0 "$FVNTOOL_BIN" pack cat game.pk2 bank.imb
cmp -s out.txt src/sub/Bank.imb || fail "pack cat does not give the bank's bytes"
expect_status 0 "$FVNTOOL_BIN" pack cat game.pk2 SETUP.WIN
cmp -s out.txt src/setup.win || fail "pack cat does not give the layout's bytes"
expect_status 0 "$FVNTOOL_BIN" pack cat game.pk2 empty.dat
[ ! -s out.txt ] || fail "an empty item is not empty"

expect_status 1 "$FVNTOOL_BIN" pack cat game.pk2 missing.imb
grep -q "no item 'missing.imb'" err.txt || fail "a missing item is not named"

# Two files of one name: refused, the existing pack untouched.
cp game.pk2 before.pk2
mkdir -p other && printf 'x' > other/setup.win
expect_status 1 "$FVNTOOL_BIN" pack build game.pk2 src/setup.win other/setup.win
cmp -s game.pk2 before.pk2 || fail "a refused build changed the pack"
expect_status 1 "$FVNTOOL_BIN" pack build game.pk2 src/setup.win no-such-file
cmp -s game.pk2 before.pk2 || fail "a failed build changed the pack"
[ "$(ls)" = "$(printf 'before.pk2\nerr.txt\ngame.pk2\nother\nout.txt\nsrc')" ] || { ls; fail "a temporary file was left"; }

# Malformed packs are refused.
head -c 20 game.pk2 > cut.pk2
expect_status 1 "$FVNTOOL_BIN" pack list cut.pk2
expect_status 1 "$FVNTOOL_BIN" pack cat cut.pk2 setup.win
expect_status 1 "$FVNTOOL_BIN" pack list no-such.pk2
expect_status 1 "$FVNTOOL_BIN" pack
expect_status 1 "$FVNTOOL_BIN" pack build only-out.pk2
echo "fvntool pack: ok"
