#!/usr/bin/env bash
# Prints how many jobs the build (and the test run) may take at once: CMake's own
# CMAKE_BUILD_PARALLEL_LEVEL when it is set to a whole number of jobs, else the machine's cores. A value
# that is no such number is passed over, with a note on standard error, so that it stops nothing.
set -euo pipefail
level="${CMAKE_BUILD_PARALLEL_LEVEL:-}"
if [[ "$level" =~ ^[1-9][0-9]{0,5}$ ]]; then
  echo "$level"
  exit 0
fi
cores=$(nproc 2>/dev/null || echo 2)
[ -z "$level" ] || echo "CMAKE_BUILD_PARALLEL_LEVEL='$level' is not a whole number of jobs from 1: $cores jobs" >&2
echo "$cores"
