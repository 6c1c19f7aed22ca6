# nq_abs: the intensity normal equations of the two dipole parameters of the D2h transition P1mP0 from the
# transition moments and derivatives that linemo wrote above (TD_P1mP0_D1_, J' = 0..1) and its parameter
# file Pa_P1mP0, with five assigned lines: four intensities used (one of them without a position), one
# not selected; pairs without an observed position are listed from a strength of 1.0E-3 on. The
# energy-derivative files ED_P1_ and ED_P0_ (levels of the blocks linemo's file pairs) are small example
# inputs written by the tests' writer (no program of the suite writes the D2h energy-derivative files).
echo
echo "== nq_abs (P1mP0: intensity normal equations, fitted-parameter list, listings)"
(
  mkdir -p nq_abs && cd nq_abs
  cp ../linemo/TD_P1mP0_D1_ ../linemo/Pa_P1mP0 .
  cp "$here"/nq_abs/control "$here"/nq_abs/CL_test "$here"/nq_abs/ED_P1_ "$here"/nq_abs/ED_P0_ \
    "$here"/nq_abs/assignments.t .
  "$bin/nq_abs"
  echo "-- CL_nqabs:"
  cat CL_nqabs
  echo "-- prediction.t (position and strength lines of the listed pairs):"
  sed -n '/^      SEXP/,$p' prediction.t | tail -n +3
  echo "-- prediction_mix.t:"
  cat prediction_mix.t
  echo "-- statistics.t:"
  cat statistics.t
  echo "-- normal_eq.t: sums (NFIT, JMAX, SS0, SS1), right-hand side, the two matrix columns"
  "$bin/fdump" normal_eq.t --fields i,i,2d --record 18 | sed '$d'
  "$bin/fdump" normal_eq.t --fields d --record 19 | sed '$d'
  "$bin/fdump" normal_eq.t --fields d --record 20 | sed '$d'
  "$bin/fdump" normal_eq.t --fields d --record 21
)
