# fitjob: the parameter control file of a fit with a dipole and a polarizability transition of the same
# pair. The H part comes first, then the polarizability part (type key 10), then the dipole part (key 11).
echo
echo "== fitjob"
cp "$here/fitjob/control" "$here/fitjob/Pa_P1mP0_dip" "$here/fitjob/Pa_P1mP0_pol" .
"$bin/fitjob"
echo "-- Pa_ctl_P1mP0 (H part and the start of the first T part):"
head -n 14 Pa_ctl_P1mP0
