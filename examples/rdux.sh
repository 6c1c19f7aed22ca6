# rdux: pruned copies of the model MH_P1_D20 and its parameter file Pa_P1 without the H operators whose
# value is exactly zero (0.0 and -0.0 go, 1.0E-99 stays); the inputs stay as they are and rdux_temp
# lists them for whoever puts the copies in place.
echo
echo "== rdux (operators 2, 3 and 5 of P1 have the value zero)"
(
  mkdir -p rdux && cd rdux
  cp "$here"/rdux/control "$here"/rdux/MH_P1_D20 "$here"/rdux/Pa_P1 .
  "$bin/rdux"
  echo "-- H operator lines of Pa_P1, then of Pa_P1_rdux_temp:"
  sed -n '5p;8,13p' Pa_P1
  sed -n '5p;8,10p' Pa_P1_rdux_temp
  echo "-- operator list of MH_P1_D20_rdux_temp:"
  sed -n '/ROVIBRONIC OPERATORS/,$p' MH_P1_D20_rdux_temp
  echo "-- rdux_temp:"
  sed 's/ *$//' rdux_temp
)
