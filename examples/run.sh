#!/usr/bin/env bash
# Worked example: runs the chain of programs in a scratch working directory.
# Argument: the directory holding the built programs.
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "worked example in $work"
