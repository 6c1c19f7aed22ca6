#!/usr/bin/env bash
# Builds the benchmarks (VORN_BENCH=ON) in build-bench and runs them; ./scripts/test.sh never runs them.
# Arguments: optional benchmark names (e.g. dmspr); without one, every benchmark runs.
set -euo pipefail
cd "$(dirname "$0")/.."
VORN_WITH_BENCH=1 ./scripts/deps.sh
jobs=$(./scripts/jobs.sh)
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=ON >/dev/null
cmake --build build-bench -j "$jobs"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for exe in build-bench/bench/bench_*; do names+=("$(basename "$exe" | sed 's/^bench_//')"); done
fi
for name in "${names[@]}"; do
  echo "== bench_$name"
  "build-bench/bench/bench_$name"
done
