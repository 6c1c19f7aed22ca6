# profl: the transmission of a small band (the line file ruvazi.xy, in the columns that the line-list
# programs write; they are not built yet) through 15 cm of gas at 10 Torr, seen with a Gaussian apparatus
# function of 0.01 cm-1; then profls on Stark lines (ruvazi_st.xy) as an absorption coefficient.
echo
echo "== profl"
cp "$here/profl/control" "$here/profl/ruvazi.xy" .
"$bin/profl"
echo "-- profl.log"
cat profl.log
echo "-- profl.xy: the deepest absorption, around the line at 1000.8301 cm-1 (points 412 to 418 of 1001)"
sed -n '412,418p' profl.xy
echo
echo "== profls"
cp "$here/profl/control_st" control
cp "$here/profl/ruvazi_st.xy" .
"$bin/profls"
echo "-- profl.xy: the peak of the line at 1000.83015 cm-1 (points 4149 to 4153 of 5501)"
sed -n '4149,4153p' profl.xy
