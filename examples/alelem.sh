# alelem: the polarizability matrix elements between the polyads P1 and P0 (two totally symmetric
# sublevels each) up to J = 3, from the example model MP_P1mP0_D2 (a scalar, a rank-2 A1 and a rank-2 A2
# operator) and the basis files FN_P1_ and FN_P0_ (written for the example by the tests' writers, since
# no program of the suite writes them in this package's form). Writes PO_P1mP0_D2_.
echo
echo "== alelem (P1mP0, J = 0..3)"
(
  mkdir -p alelem && cd alelem
  cp "$here"/alelem/control "$here"/alelem/MP_P1mP0_D2 "$here"/alelem/FN_P1_ "$here"/alelem/FN_P0_ .
  "$bin/alelem"
  echo "-- record 21: the operator count; record 22: the upper block (JS, ICS, NFBS) = (0, 1, 2)"
  "$bin/fdump" PO_P1mP0_D2_ --record 21 --fields i,a24
  "$bin/fdump" PO_P1mP0_D2_ --record 22 --fields 3i
  echo "-- its pair with JI = 0, the scalar operator (9 integers) and its elements (LI, KO, H): 1/3 x 0.5"
  "$bin/fdump" PO_P1mP0_D2_ --record 23 --fields 6i
  "$bin/fdump" PO_P1mP0_D2_ --record 24 --fields 9i
  "$bin/fdump" PO_P1mP0_D2_ --record 25 --fields 2i,d,2i,d
  cat debug.t
)
