# lnsort: merges the assignment files named in its control file into ASG_EXP, sorted on the fields of
# columns 78 and 75, then the upper and lower level groups; the inputs stay as they were.
echo
echo "== lnsort (assign_v3.t and assign_v4.t into ASG_EXP)"
(
  mkdir -p lnsort && cd lnsort
  cp "$here"/lnsort/control "$here"/lnsort/assign_v3.t "$here"/lnsort/assign_v4.t .
  "$bin/lnsort"
  echo "-- ASG_EXP:"
  cat ASG_EXP
)
