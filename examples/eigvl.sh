# eigvl: energy levels of the polyad P3 (Pyxane) from its matrix-element file HA_P3_D4466_ (three
# operators, J = 0..2, written for the example by the tests' HA_ writer) and the parameter file Pa_P3
# (opgen's Hamiltonian part with values set). Writes ED_P3_ (energies, derivatives, percentages) and
# VP_P3_ (energies and eigenvectors).
echo
echo "== eigvl (levels of P3, J = 0..2)"
(
  mkdir -p eigvl && cd eigvl
  cp "$here"/eigvl/control "$here"/eigvl/Pa_P3 "$here"/eigvl/HA_P3_D4466_ .
  "$bin/eigvl"
  echo "-- ED_P3_, J = 1, C = 1: block header, then two levels (energy, 3 derivatives, 3 percentages)"
  "$bin/fdump" ED_P3_ --record 19 --fields i
  "$bin/fdump" ED_P3_ --record 20 --fields 4d,i
  "$bin/fdump" ED_P3_ --record 21 --fields 4d,i
  echo "-- VP_P3_, J = 1, C = 1: block header, energies, the two basis rows (codes, eigenvector components)"
  "$bin/fdump" VP_P3_ --record 20 --fields i
  "$bin/fdump" VP_P3_ --record 21 --fields d
  "$bin/fdump" VP_P3_ --record 22 --fields 3i,d
  "$bin/fdump" VP_P3_ --record 23 --fields 3i,d
  cat debug.t
)
