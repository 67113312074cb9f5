#!/usr/bin/env bash
# fvntool world run's news line on the sample scenario: the stories the game
# printed, one a line, oldest first: serial, date, read flag, picture and
# headline. Nobody read them, and their writers choose no picture. Two runs
# whose C library seeds differ (the stories' own seeds come from it) print
# the same stories and give the same trace; a saved game keeps no story, as
# news is each machine's own.
. "$(dirname "$0")/e2e_lib.sh"

sample="$(dirname "$FVN_BIN")/sample"
cat > news.txt <<SCRIPT
seed 1830
scenario
player Ada
found 4 500000 investment=100000 Valley Railway
years 6
news
save $PWD/six.gm2
SCRIPT
# --seed seeds the C library too; the script's seed line sets the game's again.
for run in 1 2; do
  FVN_DATA="$sample" expect_status 0 "$FVNTOOL_BIN" world run --seed $run --trace $run.trace news.txt
  grep '^news ' out.txt > news$run.txt || true
done
[ "$(wc -l < news1.txt)" -ge 2 ] || fail "six years made fewer than two stories: $(cat out.txt)"
grep -vE '^news [0-9]+ 18[3-9][0-9]-[01][0-9]-[0-3][0-9] read=0 picture=-1 ' news1.txt &&
  fail "a story line is not 'news SERIAL DATE read=0 picture=-1 HEADLINE'"
# Oldest first: the serials count up, the dates never go back.
awk 'NR > 1 && ($2 <= serial || $3 < date) { bad = 1 } { serial = $2; date = $3 } END { exit bad }' news1.txt ||
  fail "the stories are not oldest first: $(cat news1.txt)"
cmp -s news1.txt news2.txt || fail "another C library seed printed other stories: $(diff news1.txt news2.txt)"
expect_status 0 "$FVNTOOL_BIN" world compare 1.trace 2.trace
grep -q '^identical ' out.txt || fail "another C library seed changed the trace: $(cat out.txt)"

printf 'load %s/six.gm2\nnews\n' "$PWD" > loaded.txt
FVN_DATA="$sample" expect_status 0 "$FVNTOOL_BIN" world run loaded.txt
! grep -q '^news ' out.txt || fail "the saved game kept its stories: $(cat out.txt)"
echo "PASS"
