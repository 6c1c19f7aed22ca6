# tvtmom: text dump of a small dipole transition-moment derivative file of P1mP0
# (examples/tvtmom/TD_P1mP0_D10_: both parameter blocks, one block pair of 2 x 1 levels), its name typed
# on standard input. Writes TD_P1mP0_D10__ASC.
echo
echo "== tvtmom (TD_P1mP0_D10_)"
(
  mkdir -p tvtmom && cd tvtmom
  cp "$here"/tvtmom/TD_P1mP0_D10_ .
  echo TD_P1mP0_D10_ | "$bin/tvtmom"
  cat TD_P1mP0_D10__ASC
)
