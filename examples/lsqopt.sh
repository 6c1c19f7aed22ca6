# lsqopt: a frequency fit of a D2h pair of polyads P1mP0 whose levels follow a rigid rotor: the ground
# polyad P0 (order D2, J up to 8) with the operator J(J+1), the upper polyad P1 (order D22, J up to 7) with
# J(J+1), 1 and J(J+1) again (B0, nu0 and the change dB of the rotational constant). The fit adjusts the
# three constants of h.par (all free in the parameter-control file ctl) to the 15 R and P lines of
# assignments.t from a start 0.008 cm-1 off in B0 and 0.18 cm-1 in nu0, and writes para_estimates.t, the
# adjusted file h.par_adj, the fit's level files and the frequency listings. No program of the suite writes the Hamiltonian
# matrix-element files of this layout: the small example inputs (examples/lsqopt/) were written by the
# tests' writers.
echo
echo "== lsqopt (P1mP0: rigid-rotor frequency fit of B0, nu0, dB)"
(
  mkdir -p lsqopt && cd lsqopt
  cp "$here"/lsqopt/control "$here"/lsqopt/h.par "$here"/lsqopt/ctl "$here"/lsqopt/assignments.t \
     "$here"/lsqopt/HA_P0_D2_ "$here"/lsqopt/HA_P1_D22_ .
  "$bin/lsqopt"
  echo "-- para_estimates.t:"
  cat para_estimates.t
  echo "-- h.par_adj:"
  cat h.par_adj
  echo "-- f_prediction.t (the position lines of the first data):"
  sed -n '/GREATEST VIBRATIONAL PERCENTAGE/,$p' f_prediction.t | sed -n '1,6p'
  echo "-- f_statistics.t (head):"
  head -n 12 f_statistics.t
)
