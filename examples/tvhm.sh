# tvhm: text dump of enelem's Hamiltonian matrix-element file HA_P0_D0_ (its name typed on standard
# input); writes HA_P0_D0__ASC.
echo
echo "== tvhm (HA_P0_D0_)"
echo HA_P0_D0_ | "$bin/tvhm"
echo "-- HA_P0_D0__ASC, from the operator count to the blocks J = 0 and 1"
sed -n '/ROVIBRATIONAL OPERATORS/,$p' HA_P0_D0__ASC | sed -n '1,24p'
