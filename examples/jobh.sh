# jobh: the control files of a whole dipole job between the dyad P1 and the pentad P2, from the job
# description control_argu and the scheme line of the parameter file; control_argu becomes the answer.
echo
echo "== jobh (job P2 - P1, dipole transitions)"
(
  mkdir -p jobh && cd jobh
  cp "$here"/jobh/control_argu "$here"/jobh/Pa_P2mP1 .
  "$bin/jobh"
  echo "-- control files written:"
  ls control_* | grep -v control_argu
  echo "-- control_argu now holds the answer:"
  cat control_argu
  echo "-- control_enform_sup (levels of P0, P1, P2):"
  cat control_enform_sup
  echo "-- control_bandh:"
  cat control_bandh
)
