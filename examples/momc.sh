# momc: the dipole transition moments between the levels of the upper polyad P1 and the ground state P0
# of a C3v molecule, J' = 0..2, from the eigenvector files VP_P1_ and VP_P0_ (levels with their level
# codes), the dipole matrix-element file DI_P1mP0_D1_ (two operators) and the transition part of the
# parameter file Pa_P1mP0. The inputs were written for the example by the tests' eigenvector and
# matrix-element writers (no program of the suite writes these forms). Writes TR_P1mP0_D1_.
echo
echo "== momc (dipole moments P1 - P0, J' = 0..2)"
(
  mkdir -p momc && cd momc
  cp "$here"/momc/control "$here"/momc/VP_P1_ "$here"/momc/VP_P0_ "$here"/momc/DI_P1mP0_D1_ "$here"/momc/Pa_P1mP0 .
  "$bin/momc"
  echo "-- TR_P1mP0_D1_: the operator count, then the first block pair (J' C' N' J'' C'' N'') and its level pair"
  "$bin/fdump" TR_P1mP0_D1_ --record 24 --fields i,a24
  "$bin/fdump" TR_P1mP0_D1_ --record 25 --fields i
  "$bin/fdump" TR_P1mP0_D1_ --record 26 --fields 4i,d
)
