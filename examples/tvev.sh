# tvev: text dump of eigvl's energy-derivative file ED_P3_ (in the eigvl directory of the example);
# writes ED_P3__ASC.
echo
echo "== tvev (ED_P3_)"
(
  cd eigvl
  echo ED_P3_ | "$bin/tvev"
  echo "-- ED_P3__ASC, from the sublevel count to the first blocks"
  sed -n '/>>> NSV/,$p' ED_P3__ASC | sed -n '1,12p' | cut -c1-160
)
