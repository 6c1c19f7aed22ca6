#!/usr/bin/env bash
# Cross-builds the Windows launcher (vorn_launcher.exe) and the stand-in Java runtime of its test
# (javaw.exe) with the MinGW-w64 toolchain, in a build tree of their own: build-win/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(./scripts/jobs.sh)
cmake -S launcher -B build-win -DCMAKE_TOOLCHAIN_FILE="$PWD/launcher/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-win -j "$jobs"
