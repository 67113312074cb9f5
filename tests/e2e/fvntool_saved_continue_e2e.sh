#!/usr/bin/env bash
# A saved and loaded game goes on as the game that saved it, through
# fvntool world run:
# - on the sample scenario two companies each build a station and one
#   track joins them (the networks join at the month end); the game saved,
#   loaded and saved again gives the same bytes;
# - computer companies on a generated map play on for years: the run saved
#   at a year end, loaded and played on to the same date ends in the same
#   bytes as the run that went straight through (the continued run given
#   the generator's seed of the save, which saved games do not keep).
. "$(dirname "$0")/e2e_lib.sh"
make_sample "$work/sample"
export FVN_DATA="$work/sample"

# same A B: the two saved games hold the same bytes.
same() {
  cmp -s "$1" "$2" && return 0
  echo "the first differing bytes (offset, then octal values):"
  cmp -l "$1" "$2" | head -n 12 || true
  fail "$1 and $2 differ"
}

mkdir -p joined/first joined/again
cat >joined/joined.txt <<'EOF'
scenario
player Tester human=1
player Rival human=0
CMD_FOUND_COMPANY player=4 name=Tester_Lines capital=500000 investment=100000 logo=3
CMD_FOUND_COMPANY player=5 name=Rival_Rail capital=500000 investment=100000 logo=7
days 1
CMD_BUILD company=1 x=33 y=42 type=8 style=-1
CMD_BUILD company=2 x=48 y=20 type=8 style=-1
days 1
CMD_LAY_TRACK company=1 startX=33 startY=43 endX=48 endY=21 startDir=-1 goalSide=-1 options=10
until 1830-02-02
save first/joined.gm2
load first/joined.gm2
save again/joined.gm2
EOF
(cd joined && expect_status 0 "$FVNTOOL_BIN" world run --seed 1830 joined.txt)
same joined/first/joined.gm2 joined/again/joined.gm2
echo "two companies' stations joined by track: saved, loaded and saved again, the same bytes"

# The computer companies' years: straight through, and saved at the year
# end half way, loaded and played on. Both end in a file of one name.
mkdir -p straight continued
# Nobody watches (local 0): the runner's own "nobody" (-1) is not a player
# id a loaded game keeps.
world="generate 1830 64 64 4
computer 2 3000000
local 0"
printf '%s\nuntil 1831-01-01\nsave half.gm2\nseed\nuntil 1832-01-01\nsave last.gm2\n' "$world" >straight/years.txt
(cd straight && expect_status 0 "$FVNTOOL_BIN" world run --seed 7 years.txt)
# A saved game does not keep the generator's seed: the continued run takes
# the seed the straight run had at its save.
seed=$(sed -n 's/^seed \([0-9]*\)$/\1/p' straight/out.txt)
[ -n "$seed" ] || fail "the runner told no seed"
cp straight/half.gm2 continued/half.gm2
printf 'load half.gm2\nseed %s\nuntil 1832-01-01\nsave last.gm2\n' "$seed" >continued/years.txt
(cd continued && expect_status 0 "$FVNTOOL_BIN" world run --seed 7 years.txt)
same straight/last.gm2 continued/last.gm2
echo "computer companies' years: saved at a year end, loaded and played on, the same bytes as straight through"
echo "ok"
