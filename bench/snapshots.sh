#!/usr/bin/env bash
# One short pass of each benchmark that records its end state (economy_bench
# with its .snap files, train_network_bench with its own): one year each,
# failing when a run ends otherwise than recorded, so that a change of the
# rules cannot leave a snapshot stale unnoticed. CI runs it on its Release
# build:
#   bench/snapshots.sh build/ci-release
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:?usage: bench/snapshots.sh BUILD}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

# run NAME FILTER: the benchmark's JSON in $OUT/NAME.json
run() {
  echo "   $1 ($2)"
  if ! FVN_BENCH_YEARS=1 FVN_BENCH_ITERATIONS=1 "$BUILD/bench/$1" --benchmark_filter="$2" \
      --benchmark_format=json >"$OUT/$1.json" 2>"$OUT/$1.err"; then
    cat "$OUT/$1.err" >&2
    echo "FAIL: $1 did not run" >&2
    exit 1
  fi
}
run economy_bench '^BM_(Busy)?EconomyYear/'
run train_network_bench '^BM_TrainYear/'

# Every run ended without an error, and every recorded state was compared:
# the labels carry the states the runs ended with.
python3 - "$OUT" bench <<'PY'
import json, sys, pathlib
out, bench = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
faults = []
labels = {}
for name in ("economy_bench", "train_network_bench"):
    for b in json.loads((out / f"{name}.json").read_text())["benchmarks"]:
        if b.get("error_occurred"):
            faults.append(f"{b['name']}: {b.get('error_message')}")
        labels[b["name"]] = b.get("label", "")
def want(name, label):
    if name not in labels:
        faults.append(f"{name} did not run")
    elif labels[name] != label:
        faults.append(f"{name} ended with {labels[name]!r}, recorded {label!r}")
want("BM_EconomyYear/iterations:1", "snap=" + (bench / "economy_bench.snap").read_text().strip())
want("BM_BusyEconomyYear/iterations:1", "snap=" + (bench / "economy_bench_busy.snap").read_text().strip())
for line in (bench / "train_network_bench.snap").read_text().split("\n"):
    if line.strip():
        trains, minutes, hash_ = line.split()
        want(f"BM_TrainYear/trains:{trains}/minutes:{minutes}/iterations:1", "state=" + hash_)
for f in faults:
    print("FAIL:", f)
if faults:
    sys.exit(1)
print(f"   {len(labels)} runs ended as recorded")
PY
