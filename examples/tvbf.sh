# tvbf: text dump of qnsets's basis-function file FN_P1_ (its name typed on standard input); writes
# FN_P1__ASC.
echo
echo "== tvbf (FN_P1_)"
echo FN_P1_ | "$bin/tvbf"
echo "-- FN_P1__ASC, from the sublevel count to the first blocks"
sed -n '/>>> NSV/,$p' FN_P1__ASC | sed -n '1,14p' | cut -c1-100
