#!/usr/bin/env bash
# Installs what is missing, builds the game, makes the sample data set and
# starts the game on it. Arguments are passed to the game.
set -euo pipefail
cd "$(dirname "$0")"
. tools/scripts/deps.sh
fvn_install_deps run

BUILD=${FVN_RUN_BUILD:-build/release}
JOBS=$(nproc 2>/dev/null || echo 2)
echo "== configuring $BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFVN_TESTS=OFF
echo "== building"
cmake --build "$BUILD" -j "$JOBS" --target fvn fvntool
if "$BUILD/fvntool" sample --help >/dev/null 2>&1; then
  echo "== making the sample data set in $BUILD/sample"
  "$BUILD/fvntool" sample "$BUILD/sample"
  export FVN_DATA=${FVN_DATA:-$PWD/$BUILD/sample}
fi
echo "== starting fvn (data: ${FVN_DATA:-install folder}, preferences: \$HOME/.tarn/fvn)"
exec "$BUILD/fvn" "$@"
