# qnsets: the basis-function file FN_P1_ of polyad P1 up to J = 5/2, from the model file MH_P1_D20
# (written by the enform example; made here first when it is missing).
echo
echo "== qnsets"
if [ ! -f MH_P1_D20 ]; then
  cp "$here/enform/control" control
  "$bin/enform" > /dev/null
fi
cp "$here/qnsets/control" control
"$bin/qnsets"
echo "-- FN_P1_ record 16: header of block J = 1/2, C = 1 (J, C, N(N+1)/2, N)"
"$bin/fdump" FN_P1_ --record 16 --fields d,3i
echo "-- record 17: its basis functions (NVCOD, NRCOD, NRVCOD for each)"
"$bin/fdump" FN_P1_ --record 17 --fields i
