# egv: energy levels of the half-integer-J polyad P1 (Brunzel) from its matrix-element file HA_P1_D01_
# (three operators, J = 0.5..2.5, written for the example by the tests' HA_ writer) and the parameter file
# Pa_P1. Writes EN_P1_ (energies and sublevel percentages), VP_P1_ (energies and eigenvectors) and ME_P1_
# (the assembled matrix of every block).
echo
echo "== egv (half-integer levels of P1, J = 0.5..2.5)"
(
  mkdir -p egv && cd egv
  cp "$here"/egv/control "$here"/egv/Pa_P1 "$here"/egv/HA_P1_D01_ .
  "$bin/egv"
  echo "-- EN_P1_, J = 1.5, C = 1: block header (J, C, NFB), then two levels (energy, 2 percentages)"
  "$bin/fdump" EN_P1_ --record 18 --fields d,i
  "$bin/fdump" EN_P1_ --record 19 --fields d,i
  "$bin/fdump" EN_P1_ --record 20 --fields d,i
  echo "-- ME_P1_, J = 0.5, C = 1: block header (J, C, NELMA, NFB), then H(1,1), H(1,2), H(2,2)"
  "$bin/fdump" ME_P1_ --record 1 --fields d,i
  "$bin/fdump" ME_P1_ --record 2 --fields d
  "$bin/fdump" ME_P1_ --record 3 --fields d
  "$bin/fdump" ME_P1_ --record 4 --fields d
  cat debug.t
)
