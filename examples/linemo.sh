# linemo: the dipole transition moments between the levels of the upper polyad P1 and the ground state P0
# of a D2h molecule, J' = 0..1, and their derivatives with respect to the two dipole parameters, from the
# eigenvector files VP_P1_ and VP_P0_ and the dipole matrix-element file DI_P1mP0_D1_ in the parity form,
# and the transition part of the parameter file Pa_P1mP0. The inputs were written for the example by the
# tests' eigenvector and matrix-element writers (no program of the suite writes the parity form). Writes
# TD_P1mP0_D1_.
echo
echo "== linemo (dipole moments and derivatives P1 - P0, J' = 0..1)"
(
  mkdir -p linemo && cd linemo
  cp "$here"/linemo/control "$here"/linemo/VP_P1_ "$here"/linemo/VP_P0_ "$here"/linemo/DI_P1mP0_D1_ "$here"/linemo/Pa_P1mP0 .
  "$bin/linemo"
  echo "-- TD_P1mP0_D1_: the first block pair (JK ICK ICPK NFBK JL ICL ICPL NFBL), then its two level pairs (IK, IL, TM, DERITR(1..2))"
  "$bin/fdump" TD_P1mP0_D1_ --record 24 --fields i
  "$bin/fdump" TD_P1mP0_D1_ --record 25 --fields 2i,d
  "$bin/fdump" TD_P1mP0_D1_ --record 26 --fields 2i,d
)
