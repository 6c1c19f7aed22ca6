# bandsz: the Stark line list between the D2h polyads P1 (upper, one B1u sublevel) and P0 (lower, one Ag
# sublevel) in the field 1.0e-3, on the real chain in a directory of its own: muelems writes the header of
# ruvazi_st.t and the field dipole code files from the dipole example inputs of examples/muelems (with the
# parameter file Pa_P1mP0 of examples/bandsz, whose header lines carry the spin weights, the spin, A, B, C
# and the twelve wavenumbers); fzelem and fzd write the field eigenvector files VPS_P1 and VPS_P0 from the
# polarizability element files PO_P1mP1_D2_, PO_P0mP0_D2_, their parameter files Pa_P1, Pa_P0 and the
# Hamiltonian matrix files ME_P1_, ME_P0_ (small example inputs written by the tests' writers over the
# basis files of examples/muelems: no program of the suite writes them for the D2h package).
# bandsz then lists the lines of 990-1010 cm-1 above 1.0e-3 at 296 K, abundance 0.98.
echo
echo "== bandsz (Stark line list P1 - P0: muelems -> fzelem -> fzd -> bandsz)"
(
  mkdir -p bandsz && cd bandsz
  cp "$here"/muelems/MD_P1mP0_D1 "$here"/muelems/FN_P1_ "$here"/muelems/FN_P0_ .
  cp "$here"/bandsz/Pa_P1mP0 "$here"/bandsz/Pa_P1 "$here"/bandsz/Pa_P0 "$here"/bandsz/PO_P1mP1_D2_ \
     "$here"/bandsz/PO_P0mP0_D2_ "$here"/bandsz/ME_P1_ "$here"/bandsz/ME_P0_ .
  for step in muelems fzelem_P1 fzd_P1 fzelem_P0 fzd_P0; do
    cp "$here/bandsz/control_$step" control
    "$bin/${step%%_*}" > /dev/null
  done
  cp "$here"/bandsz/control_bandsz control
  "$bin/bandsz"
  echo "-- ruvazi_st.t (the section after the header muelems wrote):"
  sed -n '/^Ruvazioscopic/,$p' ruvazi_st.t
  echo "-- ruvazi_st.xy: $(wc -l < ruvazi_st.xy) lines, the first three:"
  head -3 ruvazi_st.xy
  grep BANDSZ debug.t
)
