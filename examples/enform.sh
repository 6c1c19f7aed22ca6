# enform: the Hamiltonian model of polyad P1 (the level v4 = 1 at order 0 above the ground level at
# order 2), written to MH_P1_D20, with its high-water marks in debug.t.
echo
echo "== enform"
cp "$here/enform/control" control
"$bin/enform"
echo "-- head of MH_P1_D20"
head -n 16 MH_P1_D20
echo "-- first vibronic-operator block"
sed -n '/   1 TH VIBRONIC OPERATOR/,/ROTATIONAL OPERATOR/p' MH_P1_D20
echo "-- operator list (first lines)"
sed -n '/ROVIBRONIC OPERATORS/,$p' MH_P1_D20 | sed -n '1,8p'
echo "-- debug.t"
tail -n 11 debug.t
