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
echo "== building the game, the data tool and the sample data set ($BUILD/sample)"
cmake --build "$BUILD" -j "$JOBS" --target fvn fvntool sample
# Your own data folder wins: FVN_DATA=/path/to/data ./run.sh
export FVN_DATA=${FVN_DATA:-$PWD/$BUILD/sample}
prefs="${HOME:-~}/.tarn/fvn"
if [ -d "$prefs" ]; then
  echo "== preferences: $prefs"
else
  echo "== preferences: $prefs (made at this first start)"
fi
echo "== starting fvn on the data in $FVN_DATA"
exec "$BUILD/fvn" "$@"
