#!/usr/bin/env bash
# Makes the pictures of the first-game guide (docs/first-game/*.png) anew:
# the first-game end-to-end run plays the real game under Xvfb on the sample
# data set and takes them on its way. Run it after ./test.sh (or with
# FVN_TEST_BUILD naming another test build) once the screens or the art
# change; the run fails when the guide shows a picture it does not make.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${FVN_TEST_BUILD:-build/test}
[ -f "$BUILD/CTestTestfile.cmake" ] || { echo "no test build at $BUILD: run ./test.sh first" >&2; exit 1; }
FVN_GUIDE_PICTURES=$PWD/docs/first-game ctest --test-dir "$BUILD" -R '^e2e_first_game_e2e$' --output-on-failure
