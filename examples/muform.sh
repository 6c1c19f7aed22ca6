# muform: the dipole model of the v4 fundamental band, upper polyad P1 (ground level in P0, v4 = 1 in
# P1) over the lower polyad P0 (the ground level) at order 2, written to MD_P1mP0_D2, with its
# high-water marks in debug.t.
echo
echo "== muform"
cp "$here/muform/control" control
"$bin/muform"
echo "-- head of MD_P1mP0_D2"
head -n 20 MD_P1mP0_D2
echo "-- first vibronic-operator block"
sed -n '/TH VIBRONIC OPERATOR/,/ROTATIONAL OPERATOR/p' MD_P1mP0_D2 | sed -n '1,14p'
echo "-- operator list (first lines)"
sed -n '/ROVIBRATIONAL OPERATORS/,$p' MD_P1mP0_D2 | sed -n '1,8p'
echo "-- debug.t"
tail -n 10 debug.t
