#!/usr/bin/env bash
# Builds the programs and the tools the worked example calls (no test), then runs the worked example
# chain of examples/ in build/example, which it keeps: the simulated ruvazium is build/example/profl.xy.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(./scripts/jobs.sh)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF >/dev/null
cmake --build build -j "$jobs"
./scripts/windows-launcher.sh
rm -rf build/example
VORN_EXAMPLE_WORKDIR="$PWD/build/example" ./examples/run.sh "$PWD/build/bin"
echo
echo "the worked example's files are kept in $PWD/build/example; its simulated ruvazium is"
echo "$PWD/build/example/profl.xy (wavenumber in cm-1, transmission), from bandc's line list ruvazi.xy there"
