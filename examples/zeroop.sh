# zeroop: zeroes the value and deviation of every H parameter whose fit code (column 46) is 0 in the
# parameter control file, and copies the T part unchanged.
echo
echo "== zeroop"
cp "$here/zeroop/control" "$here/zeroop/Pa_ctl_H" "$here/zeroop/Pa_P1mP0" .
"$bin/zeroop"
echo "-- codes, and the H operator lines before and after:"
sed -n '8,16p' Pa_ctl_H | cut -c1-47
sed -n '8,13p' Pa_P1mP0
sed -n '8,13p' Pa_P1mP0_zeroed
