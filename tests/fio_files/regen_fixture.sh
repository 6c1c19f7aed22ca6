#!/usr/bin/env bash
# Rebuilds fixture.bin and the expected dump texts with gfortran.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
gfortran -O0 -o "$work/fixture_writer" "$here/fixture_writer.f90"
(cd "$work" && ./fixture_writer)
cp "$work"/fixture.bin "$work"/fixture_dump.txt "$work"/fixture_dump_r3.txt "$work"/fixture_dump_r4.txt "$here/"
echo "fixture written to $here"
