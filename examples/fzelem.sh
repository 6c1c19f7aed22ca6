# fzelem: the field polarizability matrix PP2_st of the D2h polyad P2 (one Ag sublevel) up to J = 2, from
# the small example inputs PO_P2mP2_D2_ (polarizability elements of a rank-0 and a rank-2 operator),
# FN_P2_ (basis) and Pa_P2 (their parameters); no program of the suite writes the first two files for the
# D2h package: they were written for the example by the tests' writers.
echo
echo "== fzelem (field polarizability matrix of P2, J = 0..2)"
(
  mkdir -p fzelem && cd fzelem
  cp "$here"/fzelem/control "$here"/fzelem/PO_P2mP2_D2_ "$here"/fzelem/FN_P2_ "$here"/fzelem/Pa_P2 .
  "$bin/fzelem"
  echo "-- PP2_st, species A, parity g, M = 0: the 3 x 3 matrix over J = 0 (1 function) and J = 2 (2)"
  for r in 1 2 3 4 5 6 7 8 9; do "$bin/fdump" PP2_st --record "$r" --fields d | sed -n 2p; done
  echo "-- records: $("$bin/fdump" PP2_st | tail -1)"
)
