# opscan: checks a Kalt parameter file whose values were entered by hand against the model file of
# its polyad and the skeleton; the file holds one mistyped operator descriptor, which is reported.
echo
echo "== opscan (parameter file of P2, one descriptor mistyped)"
(
  mkdir -p opscan && cd opscan
  cp "$here"/opscan/control "$here"/opscan/Pa_skel "$here"/opscan/MH_P2_D446 "$here"/opscan/Pa_P2 .
  "$bin/opscan"
)
