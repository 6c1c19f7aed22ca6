# profl: the transmission of the nu3 band from the line list ruvazi.xy that bandc has just written (three
# lines between 939.6 and 940.4 cm-1), in bandc's window 939-941 cm-1 at its 296 K, through 10 m of gas
# at 10 Torr, seen with a Gaussian apparatus function of 0.01 cm-1; then profls on bandsz's Stark lines
# (bandsz/ruvazi_st.xy) as an absorption coefficient, in a directory of its own so that profl.xy here
# stays profl's ruvazium.
echo
echo "== profl (the line list of bandc)"
cp "$here/profl/control" .
"$bin/profl"
echo "-- profl.log"
cat profl.log
echo "-- profl.xy: $(wc -l < profl.xy) points (wavenumber in cm-1, transmission); the points nearest the"
echo "   three lines at 939.6178, 940.0178 and 940.3178 cm-1 (points 310, 510 and 660):"
sed -n '310p;510p;660p' profl.xy
echo
echo "== profls (the Stark line list of bandsz)"
(
  mkdir -p profls && cd profls
  cp "$here/profl/control_st" control
  cp ../bandsz/ruvazi_st.xy .
  "$bin/profls"
  echo "-- profl.xy: $(wc -l < profl.xy) points (wavenumber in cm-1, absorption coefficient in cm-1); the"
  echo "   peak of the Stark multiplet around 1000.1034 cm-1 (points 516 to 520):"
  sed -n '516,520p' profl.xy
)
