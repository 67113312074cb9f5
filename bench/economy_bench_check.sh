#!/usr/bin/env bash
# The economy benchmark's year (bench/economy_bench.script) run by the test
# build's runner ends with the synch snapshot recorded in
# bench/economy_bench.snap, the one every iteration of bench/economy_bench
# must end with (six years of a 256x256 map: minutes under the sanitizers,
# so not part of the test suite):
#   FVNTOOL_BIN=build/test/fvntool bash bench/economy_bench_check.sh
# After a change of the rules it follows, re-record it from the last line of
#   build/test/fvntool world run bench/economy_bench.script
FVN_SOURCE_DIR=${FVN_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
. "$FVN_SOURCE_DIR/tests/e2e/e2e_lib.sh"

expect_status 0 "$FVNTOOL_BIN" world run "$FVN_SOURCE_DIR/bench/economy_bench.script"
grep -q '^loaded economy 256x256$' out.txt || fail "the grown world was not saved and loaded: $(tail -3 out.txt)"
last=$(grep '^synch ' out.txt | tail -1)
grep -q ' 1856-01-01T00:00 ' <<<"$last" || fail "the year did not end on 1856-01-01: $last"
snap=$(sed -E 's/.* snap=([0-9a-f]+).*/\1/' <<<"$last")
[ "$snap" = "$(cat "$FVN_SOURCE_DIR/bench/economy_bench.snap")" ] ||
  fail "the year ended with snap=$snap, not the recorded $(cat "$FVN_SOURCE_DIR/bench/economy_bench.snap")"
echo "ok"
