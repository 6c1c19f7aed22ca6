# bandc: the line list of the nu3 band from the trans.t that lns has just written, in a window around
# the band centre, at 296 K, with an abundance of 0.95 and a threshold that drops the two weakest lines.
echo
echo "== bandc"
cp "$here/bandc/control" .
"$bin/bandc"
echo "-- ruvazi.t: the calculated transitions"
sed -n '/Calculated Transitions/,$p' ruvazi.t
echo "-- ruvazi.xy"
cat ruvazi.xy
