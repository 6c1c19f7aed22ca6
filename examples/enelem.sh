# enelem: the Hamiltonian matrix-element file HA_P0_D0_ of a C4v rigid rotor up to J = 4, from the small
# example inputs MH_P0_D0 (model: scalar operators of degree 0 and 2, the cubic tensor of rank 4) and
# FN_P0_ (basis: one A1 sublevel); no program of the suite writes these two files for the C4v package.
echo
echo "== enelem"
cp "$here/enelem/control" "$here/enelem/MH_P0_D0" "$here/enelem/FN_P0_" .
"$bin/enelem"
echo "-- HA_P0_D0_ record 16: title; record 17: operator count"
"$bin/fdump" HA_P0_D0_ --record 16 --fields a67
"$bin/fdump" HA_P0_D0_ --record 17 --fields i,a24
echo "-- record 149: operator 3 (rank-4 cubic tensor) in block J = 4, C = E (J, C, NELMA, N, IOPH, NBELM)"
"$bin/fdump" HA_P0_D0_ --record 149 --fields 6i
echo "-- record 150: its elements (LI, KO, H): F1 and F2 levels in the ratio 14 : -26"
"$bin/fdump" HA_P0_D0_ --record 150 --fields i,i,d,i,i,d
