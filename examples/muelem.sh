# muelem: the dipole matrix elements of the v4 band up to J = 5/2 from MD_P1mP0_D2 (muform example) and
# the basis files FN_P1_ (qnsets example) and FN_P0_ (made here from the ground-level model, over the
# C4v file of the enelem example), written to DI_P1mP0_D2_.
echo
echo "== muelem"
printf 'EXAMPLE\nP0\nN01\nD2\n0\n0\n0\n0\n0\n0\n' > control
"$bin/enform" > /dev/null
printf 'EXAMPLE\nP0\nN01\nD2\n3.5\n' > control
"$bin/qnsets" > /dev/null
cp "$here/muelem/control" control
"$bin/muelem"
echo "-- record 24, the first upper block after the header (JS, ICS, NFBS)"
"$bin/fdump" DI_P1mP0_D2_ --record 24 --fields d,2i
echo "-- record 25, its first block pair (JS, ICS, NFBS, JI, ICI, NFBI)"
"$bin/fdump" DI_P1mP0_D2_ --record 25 --fields d,2i,d,2i
echo "-- debug.t"
tail -n 5 debug.t
