#!/bin/sh
# Rebuilds format_table.txt and input_table.txt with gfortran, the reference for edit descriptors.
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gfortran -O0 -J "$work" -o "$work/gen" "$here/gen_format_table.f90"
(cd "$work" && ./gen)
cp "$work/format_table.txt" "$work/input_table.txt" "$here/"
echo "wrote $(grep -vc '^#' "$here/format_table.txt") output and $(grep -vc '^#' "$here/input_table.txt") input cases"
