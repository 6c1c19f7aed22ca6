# nq_frq: the frequency normal equations of the D2h pair P1mP0 (upper polyad with three sublevels in two
# bands and two operators, lower polyad with one sublevel and one operator) from four assigned positions of
# assignments.t, one of them not selected; the second parameter depends on the first (its dependency line
# in the parameter control file CL_test). Small example inputs (examples/nq_frq/), written by the tests'
# writers: no program of the suite writes the D2h energy-derivative files ED_P1_ and ED_P0_.
echo
echo "== nq_frq (P1mP0: normal equations, fitted-parameter list, listings)"
(
  mkdir -p nq_frq && cd nq_frq
  cp "$here"/nq_frq/control "$here"/nq_frq/Pa_test "$here"/nq_frq/CL_test "$here"/nq_frq/ED_P1_ "$here"/nq_frq/ED_P0_ \
    "$here"/nq_frq/assignments.t .
  "$bin/nq_frq"
  echo "-- CL_nqfrq:"
  cat CL_nqfrq
  echo "-- prediction.t (the assignment lines):"
  tail -n 4 prediction.t
  echo "-- statistics.t:"
  cat statistics.t
  echo "-- normal_eq.t: sums (NFIT, JMAX, SS0, SS1), right-hand side, the two matrix columns"
  "$bin/fdump" normal_eq.t --fields i,i,2d --record 18 | sed '$d'
  "$bin/fdump" normal_eq.t --fields d --record 19 | sed '$d'
  "$bin/fdump" normal_eq.t --fields d --record 20 | sed '$d'
  "$bin/fdump" normal_eq.t --fields d --record 21
)
