# fzd: field-dressed levels of the D2h polyad P2 (one Ag sublevel, J = 0..2) at the field 1.0e-3, from the
# field polarizability matrix PP2_st that fzelem writes here from its example inputs (examples/fzelem/) and
# the Hamiltonian matrix file ME_P2_ of the same blocks (a small example input written by the tests'
# writer: no program of the suite writes it in this form). Writes VPS_P2 and ES_P2 and deletes PP2_st.
echo
echo "== fzd (field-dressed levels of P2, JPPOL = MST = 2)"
(
  mkdir -p fzd && cd fzd
  cp "$here"/fzelem/control "$here"/fzelem/PO_P2mP2_D2_ "$here"/fzelem/FN_P2_ "$here"/fzelem/Pa_P2 .
  "$bin/fzelem" > /dev/null
  cp "$here"/fzd/control "$here"/fzd/ME_P2_ .
  "$bin/fzd"
  echo "-- ES_P2 (s1 s2 M L, then M and the energy of each level):"
  cat ES_P2
  echo "-- VPS_P2, first block: block record (s1, s2, M, L), level 1 (M, E), its first component (J, rank, coefficient)"
  "$bin/fdump" VPS_P2 --record 3 --fields 4i | sed '$d'
  "$bin/fdump" VPS_P2 --record 4 --fields i,d | sed '$d'
  "$bin/fdump" VPS_P2 --record 5 --fields i,i,d | sed '$d'
  if [ -e PP2_st ]; then echo "PP2_st still there"; else echo "-- PP2_st deleted"; fi
)
