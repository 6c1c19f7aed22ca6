# lns: the transition list trans.t of the nu3 band of an octahedral XY6 molecule, from the small example
# inputs EN_P1_, EN_P0_ and TR_P1mP0_D10_ (written by examples/lns/make_inputs.py; no program of the suite
# writes the octahedral energy and transition-moment files).
echo
echo "== lns"
cp "$here/lns/control" "$here/lns/EN_P1_" "$here/lns/EN_P0_" "$here/lns/TR_P1mP0_D10_" .
"$bin/lns"
echo "-- trans.t record 24: the first transition (J\", C\", P\", n\", sublevel, %, E\", J', C', P', n', sublevel, %, FREQ, S)"
"$bin/fdump" trans.t --record 24 --fields 6i,d,6i,d,d
