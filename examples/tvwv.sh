# tvwv: text dump of egv's eigenvector file VP_P1_ (in the egv directory of the example); writes
# VP_P1__ASC.
echo
echo "== tvwv (VP_P1_)"
(
  cd egv
  echo VP_P1_ | "$bin/tvwv"
  echo "-- VP_P1__ASC, from the operator count to the first blocks"
  sed -n '/>>> NBOPH/,$p' VP_P1__ASC | sed -n '1,16p'
)
