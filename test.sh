#!/usr/bin/env bash
# Installs what is missing, builds everything with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer, runs every test, then runs every fuzz target
# for a short time (FVN_FUZZ_SECONDS each, 6 by default), and says whether
# the network tests could make their network namespaces.
set -euo pipefail
cd "$(dirname "$0")"
. tools/scripts/deps.sh
fvn_install_deps test

BUILD=${FVN_TEST_BUILD:-build/test}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
# FVN_JOBS caps the build and test jobs (several checkouts building on one machine).
JOBS=${FVN_JOBS:-$(nproc 2>/dev/null || echo 2)}
echo "== configuring $BUILD (clang, sanitizers on, warnings are errors)"
# Line tables only (-g1): sanitizer reports keep their files and lines, and
# the build, which is most of this script's time, is about a quarter faster.
# clang: it compiles the sanitized build in half gcc's processor time, and its
# sanitized programs start with a tenth of the sanitizer data (gcc pads every
# check record), so the suite takes about three quarters; the Release build
# stays with gcc, whose optimiser warns where clang's does not.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DFVN_SANITIZE=ON -DFVN_WERROR=ON -DFVN_TESTS=ON
echo "== building"
cmake --build "$BUILD" -j "$JOBS"
# The fuzz build takes the test build's sample set and data tool, and builds
# only its targets; it builds while the suite runs, in the time the suite
# leaves idle.
. tools/scripts/background.sh
export FVN_FUZZ_SAMPLE="$BUILD/sample" FVN_FUZZ_TOOL="$BUILD/fvntool"
FUZZ_LOG=${FVN_FUZZ_BUILD:-build/fuzz}.log
echo "== building the fuzz targets beside the tests (log: $FUZZ_LOG)"
# Above CI's Release build beside it: the fuzz pass waits for this one.
FVN_FUZZ_BUILD_ONLY=1 FVN_BACKGROUND_NICE=15 fvn_background "$FUZZ_LOG" fuzz/run.sh
echo "== running tests"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# One job more than the cores: the network tests spend most of their time in
# the protocol's own waits, and would otherwise hold a core idle for minutes
# (on two cores the suite took 39.5 minutes at -j3 against 43.9 at -j2).
ctest --test-dir "$BUILD" --output-on-failure -j "$((JOBS + 1))" --timeout 600
fvn_background_wait "$FUZZ_LOG"
echo "== fuzzing every loader briefly (fuzz/run.sh 600 is the long run)"
# Six seconds a target: the pass replays every input that once found a fault
# and tries each loader on fresh inputs, within CI's half hour on two cores
# (about a minute less than ten seconds each).
fuzz/run.sh "${FVN_FUZZ_SECONDS:-6}"
echo "== all tests passed"
# Whether the network tests ran here: they skip (status 77) only where the
# machine refuses network namespaces, and this line says so.
bash tests/support/netns.sh probe || [ $? -eq 77 ]
