#!/usr/bin/env bash
# Worked example: runs the chain of programs in a scratch working directory.
# Argument: the directory holding the built programs. With VORN_EXAMPLE_WORKDIR set to an empty or new
# directory, the chain runs there and the directory is kept (tools/example_hashes.sh hashes it).
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -n "${VORN_EXAMPLE_WORKDIR:-}" ]; then
  mkdir -p "$VORN_EXAMPLE_WORKDIR"
  work="$(cd "$VORN_EXAMPLE_WORKDIR" && pwd)"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
cd "$work"
echo "worked example in $work"

# I/O tools: a small record file, then its dump, record by record and field by field.
echo
echo "== frecord_example"
"$bin/frecord_example"
echo
echo "== fdump example.rec"
"$bin/fdump" example.rec
echo
echo "== fdump example.rec --record 1 --fields a32"
"$bin/fdump" example.rec --record 1 --fields a32
echo
echo "== fdump example.rec --record 4 --fields i,d,a8"
"$bin/fdump" example.rec --record 4 --fields i,d,a8

# Program runs of the suite, in chain order, each from its fragment examples/<program>.sh, in this
# working directory (a fragment that needs its own directory makes one).
for prog in enform qnsets enelem muform muelem muelems fzelem fzd alform alelem opgen opscan rdux fitjob zeroop jobh jobl eigvl egv lsqopt momc linemo lns bandc bandsz bandh fzlevs profl nq_frq nq_abs lnpick lnsort normls accur texout entab tvbf tvhm tvdm tvpl tvev tvwv tvel tvedr tvecs tvtmom tvfmom tvneqs tvvari vorn_launcher; do
  if [ -f "$here/$prog.sh" ]; then
    # shellcheck source=/dev/null
    source "$here/$prog.sh"
  fi
done
echo
echo "worked example done"
