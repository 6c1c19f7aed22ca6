# lnpick: keeps the assignment lines of one group (columns 74-103 equal to control line 2) and writes
# them back over the file, sorted on the upper, then the lower level group.
echo
echo "== lnpick (the lines of group '  v3 band  Q')"
(
  mkdir -p lnpick && cd lnpick
  cp "$here"/lnpick/control "$here"/lnpick/assign_P2.t .
  echo "-- assign_P2.t before:"
  cat assign_P2.t
  "$bin/lnpick"
  echo "-- assign_P2.t after:"
  cat assign_P2.t
)
