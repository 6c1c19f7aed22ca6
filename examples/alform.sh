# alform: the polarizability model of the Raman fundamentals nu1, nu2 and nu5 (upper polyad P1 with three
# levels) from the ground level (lower polyad P0) at development order 2, written to MP_P1mP0_D2, with the
# high-water marks in debug.t.
echo
echo "== alform"
cp "$here/alform/control" control
"$bin/alform"
echo "-- head of MP_P1mP0_D2 (levels and sublevels)"
head -n 24 MP_P1mP0_D2
echo "-- first vibrational-operator block"
sed -n '/   1 TH VIBRATIONAL OPERATOR/,/ROTATIONAL OPERATOR/p' MP_P1mP0_D2
echo "-- operator list (first lines)"
sed -n '/ROVIBRATIONAL OPERATORS/,$p' MP_P1mP0_D2 | sed -n '1,8p'
echo "-- debug.t"
tail -n 12 debug.t
