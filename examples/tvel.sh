# tvel: text dump of egv's energy file EN_P1_ (in the egv directory of the example); writes EN_P1__ASC.
echo
echo "== tvel (EN_P1_)"
(
  cd egv
  echo EN_P1_ | "$bin/tvel"
  echo "-- EN_P1__ASC, from the operator count on"
  sed -n '/>>> NBOPH/,$p' EN_P1__ASC | sed -n '1,14p'
)
