# accur: the precision of the calculated positions of a small intensity listing of a rigid rotor (files
# kept in examples/accur/: the spherical-top energy-derivative file ED_P0_, CL_nqfrq, para_variance.t and
# prediction.t: the programs of the suite that write these file types write them for D2h molecules).
# Writes prediction.t_SDFCAL.
echo
echo "== accur (prediction.t -> prediction.t_SDFCAL)"
(
  mkdir -p accur && cd accur
  cp "$here"/accur/control "$here"/accur/CL_nqfrq "$here"/accur/para_variance.t "$here"/accur/prediction.t \
    "$here"/accur/ED_P0_ .
  "$bin/accur"
  echo "-- prediction.t_SDFCAL:"
  cat prediction.t_SDFCAL
)
