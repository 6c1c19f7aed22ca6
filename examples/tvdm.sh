# tvdm: text dump of muelem's dipole matrix-element file DI_P1mP0_D2_ (its name typed on standard
# input); writes DI_P1mP0_D2__ASC.
echo
echo "== tvdm (DI_P1mP0_D2_)"
echo DI_P1mP0_D2_ | "$bin/tvdm"
echo "-- DI_P1mP0_D2__ASC, from the operator count to the first operators of J = 1/2"
sed -n '/>>> NBOTR/,$p' DI_P1mP0_D2__ASC | sed -n '1,14p'
