# muelems: the dipole part of a Stark ruvazium of a D2h molecule, from the small example inputs
# MD_P1mP0_D1 (dipole model: one vibrational operator between the B1u sublevel of P1 and the Ag sublevel
# of P0; two transition operators, the direction cosine and its J(J+1) correction), FN_P1_ and FN_P0_
# (basis files, written for the example by the tests' writers: no program of the suite writes these
# files for the D2h package) and the parameter file Pa_P1mP0, up to J = 2. Writes the header of
# ruvazi_st.t and the three field dipole code files DISN_P1_, DISN_P0_ and DIS_P1mP0_D1_.
echo
echo "== muelems (Stark dipole elements P1 - P0, J = 0..2)"
(
  mkdir -p muelems && cd muelems
  cp "$here"/muelems/control "$here"/muelems/MD_P1mP0_D1 "$here"/muelems/FN_P1_ "$here"/muelems/FN_P0_ \
     "$here"/muelems/Pa_P1mP0 .
  "$bin/muelems"
  echo "-- ruvazi_st.t (header):"
  cat ruvazi_st.t
  # DIS_ record 1: the number of the last record written (elements + 1).
  last=$(od -A n -t d4 -N 4 DIS_P1mP0_D1_ | tr -d ' ')
  echo "-- $((last - 1)) elements: upper code, lower code (100000 C + 10000 P + 100 J + function), value"
  n=2
  while [ "$n" -le "$last" ]; do
    up=$(od -A n -t d4 -j $((12 * (n - 2) + 4)) -N 4 DISN_P1_ | tr -d ' ')
    low=$(od -A n -t d4 -j $((20 * (n - 1))) -N 4 DISN_P0_ | tr -d ' ')
    val=$(od -A n -t f8 -j $((20 * (n - 1))) -N 8 DIS_P1mP0_D1_ | tr -d ' ')
    echo "   $up  $low  $val"
    n=$((n + 1))
  done
  cat debug.t
)
