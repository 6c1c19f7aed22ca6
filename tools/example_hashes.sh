#!/usr/bin/env bash
# Fingerprint of the worked example: runs examples/run.sh with the programs of BIN in a scratch directory
# and prints one line per file the chain leaves there (SHA-256 and relative path, sorted), then the hash of
# the console output (the scratch path replaced by "WORK"). A change that must not alter what a user sees
# (a refactor, a faster ordering, a new check on good input) leaves this listing unchanged:
#
#   tools/example_hashes.sh build-old/bin > before.txt
#   tools/example_hashes.sh build/bin     > after.txt
#   diff before.txt after.txt && wc -l < after.txt
#
# or in one step: tools/example_hashes.sh --compare OLD_BIN NEW_BIN (exit 1 when they differ).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

hashes() {
  local bin work console
  bin="$(cd "$1" && pwd)"
  work="$(mktemp -d)"
  console="$(mktemp)"
  VORN_EXAMPLE_WORKDIR="$work/run" "$here/examples/run.sh" "$bin" >"$console" 2>&1 || {
    echo "example_hashes: the worked example failed with $bin (console: $console)" >&2
    rm -rf "$work"
    return 1
  }
  # The scratch path appears in the console and in what the launcher's stand-in runtime records (as the
  # Windows path Z:\tmp\...): both are replaced by "WORK" before hashing.
  local winpath
  winpath="Z:$(printf '%s' "$work/run" | tr '/' '\\')"
  (cd "$work/run" && find . -type f ! -name javaw.record -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
  (cd "$work/run" && find . -type f -name javaw.record -print0 | LC_ALL=C sort -z |
     while IFS= read -r -d '' f; do
       python3 -c 'import sys; sys.stdout.write(open(sys.argv[1], "rb").read().decode("utf-16-le"))' "$f" |
         WP="$winpath" python3 -c 'import os, sys; sys.stdout.write(sys.stdin.read().replace(os.environ["WP"], "WORK"))' |
         sha256sum | sed "s#-\$#$f#"
     done)
  WP="$winpath" W="$work/run" python3 -c 'import os, sys; sys.stdout.write(sys.stdin.read().replace(os.environ["W"], "WORK").replace(os.environ["WP"], "WORK"))' \
    <"$console" | sha256sum | sed 's#-$#console#'
  rm -rf "$work" "$console"
}

if [ "${1:-}" = "--compare" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --compare OLD_BIN NEW_BIN" >&2; exit 2; }
  old="$(mktemp)"; new="$(mktemp)"
  trap 'rm -f "$old" "$new"' EXIT
  hashes "$2" >"$old"
  hashes "$3" >"$new"
  if diff "$old" "$new"; then
    echo "identical: $(wc -l <"$new") files (console included)"
  else
    echo "the worked example differs" >&2
    exit 1
  fi
else
  [ $# -eq 1 ] || { echo "usage: $0 BIN | --compare OLD_BIN NEW_BIN" >&2; exit 2; }
  hashes "$1"
fi
