# opgen: the first parameter file of a polarizability transition P3 - P2 from the Pyxane model files
# of the two polyads and of the transition, and the skeleton Pa_skel. Every value starts at 0.
echo
echo "== opgen (transition P3 - P2, polarizability)"
(
  mkdir -p opgen && cd opgen
  cp "$here"/opgen/control "$here"/opgen/Pa_skel "$here"/opgen/MH_P2_D446 "$here"/opgen/MH_P3_D4466 \
     "$here"/opgen/MP_P3mP2_D122 .
  "$bin/opgen"
  echo "-- Pa_P3mP2: the H header, the first operators and the T header"
  sed -n '1,9p;11,18p' Pa_P3mP2
)
