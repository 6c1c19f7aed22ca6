# bandh: the database line list of the nu3 band of a C4v molecule from a small example transition list
# in the C4v layout (examples/bandh/trans.t, written by examples/bandh/make_inputs.py; no program of the
# suite writes that layout), with a database block (molecule 12, isotopologue 1, spins 1/2 and 0).
# It runs in a directory of its own, so that the trans.t of lns stays as it was.
echo
echo "== bandh"
mkdir -p bandh_run
(
  cd bandh_run
  cp "$here/bandh/control" "$here/bandh/trans.t" .
  "$bin/bandh"
  echo "-- ruvazi.t (160-character database lines)"
  cat ruvazi.t
  echo "-- warnings"
  cat warnings
  echo "-- ruvazi.s record 2 (58 bytes): FREQ, intensity per unit pressure and per molecule, A (4 bytes,"
  echo "   passed over), E\", J', C', n', J\", C\", n\""
  "$bin/fdump" ruvazi.s --record 2 --fields 3d,x4,d,i,a3,i,i,a3,i
)
