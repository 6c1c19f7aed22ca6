#!/usr/bin/env bash
# Builds the suite and runs every test.  --sanitize: the same in build-sanitize with ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
build=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  flags+=(-DVORN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  flags+=(-DCMAKE_BUILD_TYPE=Release)
fi
jobs=$(./scripts/jobs.sh)
./scripts/windows-launcher.sh
cmake -S . -B "$build" "${flags[@]}" -DVORN_TESTS=ON -DVORN_LAUNCHER_WIN_DIR="$PWD/build-win" >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs"
