#!/usr/bin/env bash
# Times profl, lnsort and lnpick on large generated inputs with two builds and checks that both leave the
# same files and console, byte for byte:
#
#   bench/order_programs.sh BEFORE_BIN AFTER_BIN [WORK_DIR]
#
# Times are processor times (user + system) of the program. Sizes: profl 250k and 1M lines in a fixed window; lnsort 50k to 400k assignment lines; lnpick 50k to
# 200k picked lines (out of twice as many). Each run is timed REPEATS times (default 3; REPEATS_BEFORE,
# default 1, for BEFORE_BIN, whose large runs take minutes) and the best time kept. Prints one line per
# program, size and build, then the growth exponent between successive sizes (log t2/t1 over log n2/n1)
# and profl's 1M over 250k time ratio. The inputs (gen_order_inputs.py) are left in WORK_DIR (default a
# temporary directory, removed at the end). Exit status 1 when an output differs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
before="$(cd "$1" && pwd)"
after="$(cd "$2" && pwd)"
work="${3:-}"
if [ -z "$work" ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
repeats="${REPEATS:-3}"
repeats_before="${REPEATS_BEFORE:-1}"
declare -A sizes=([profl]="250000 1000000" [lnsort]="50000 100000 200000 400000" [lnpick]="50000 100000 200000")
declare -A outputs=([profl]="profl.xy profl.log" [lnsort]="ASG_EXP" [lnpick]="assign.t")
programs="${PROGRAMS:-profl lnsort lnpick}"
status=0

# Best processor time (user + system, in seconds: the machine may be shared) of `bin/prog` run in a fresh
# copy of the input directory, R times.
time_runs() {
  local bin=$1 prog=$2 input=$3 run=$4 r=$5 best="" t
  for _ in $(seq "$r"); do
    rm -rf "$run" && cp -r "$input" "$run"
    if ! (cd "$run" && TIMEFORMAT='%U + %S' && time "$bin/$prog" >console.txt 2>&1) 2>"$run.time"; then
      echo "$prog failed in $run" >&2
      exit 1
    fi
    t=$(bc -l <"$run.time")
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}

for prog in $programs; do
  declare -A t_before=() t_after=()
  for n in ${sizes[$prog]}; do
    dir="$work/$prog-$n"
    [ -d "$dir/input" ] || python3 "$here/gen_order_inputs.py" "$prog" "$n" "$dir/input"
    t_before[$n]=$(time_runs "$before" "$prog" "$dir/input" "$dir/before" "$repeats_before")
    t_after[$n]=$(time_runs "$after" "$prog" "$dir/input" "$dir/after" "$repeats")
    same=identical
    for f in ${outputs[$prog]} console.txt; do
      cmp -s "$dir/before/$f" "$dir/after/$f" || { same="DIFFERENT ($f)"; status=1; }
    done
    printf '%-7s n=%-8s before %9.3f s   after %8.3f s   outputs %s\n' "$prog" "$n" "${t_before[$n]}" "${t_after[$n]}" "$same"
  done
  prev=""
  for n in ${sizes[$prog]}; do
    if [ -n "$prev" ]; then
      printf '%-7s growth %s -> %s:  before n^%.2f   after n^%.2f\n' "$prog" "$prev" "$n" \
        "$(echo "l(${t_before[$n]} / ${t_before[$prev]}) / l($n / $prev)" | bc -l)" \
        "$(echo "l(${t_after[$n]} / ${t_after[$prev]}) / l($n / $prev)" | bc -l)"
    fi
    prev=$n
  done
  if [ "$prog" = profl ]; then
    printf 'profl   1M / 250k time:  before %.2fx   after %.2fx\n' \
      "$(echo "${t_before[1000000]} / ${t_before[250000]}" | bc -l)" "$(echo "${t_after[1000000]} / ${t_after[250000]}" | bc -l)"
  fi
  unset t_before t_after
done
exit $status
