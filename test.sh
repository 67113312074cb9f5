#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. tools/scripts/deps.sh
fvn_install_deps test

BUILD=${FVN_TEST_BUILD:-build/test}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
JOBS=$(nproc 2>/dev/null || echo 2)
echo "== configuring $BUILD (sanitizers on, warnings are errors)"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DFVN_SANITIZE=ON -DFVN_WERROR=ON -DFVN_TESTS=ON
echo "== building"
cmake --build "$BUILD" -j "$JOBS"
echo "== running tests"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 600
echo "== all tests passed"
