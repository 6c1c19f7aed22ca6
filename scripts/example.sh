#!/usr/bin/env bash
# Builds the suite and runs the worked example chain of examples/ in a scratch working directory.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
./scripts/windows-launcher.sh
exec ./examples/run.sh "$PWD/build/bin"
