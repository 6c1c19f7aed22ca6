#!/usr/bin/env bash
# Prints how many jobs the build (and the test run) may take at once: CMake's own
# CMAKE_BUILD_PARALLEL_LEVEL when it is set and not empty, else the machine's cores.
set -euo pipefail
level="${CMAKE_BUILD_PARALLEL_LEVEL:-}"
if [ -z "$level" ]; then
  nproc 2>/dev/null || echo 2
elif [[ "$level" =~ ^[1-9][0-9]{0,5}$ ]]; then
  echo "$level"
else
  echo "CMAKE_BUILD_PARALLEL_LEVEL must be a whole number of jobs from 1, not '$level'" >&2
  exit 2
fi
