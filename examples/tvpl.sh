# tvpl: text dump of a small example polarizability matrix-element file (examples/tvpl/PO_P1mP0_D0_:
# one operator, upper blocks J = 0 and 1), its name typed on standard input; writes PO_P1mP0_D0__ASC.
echo
echo "== tvpl (PO_P1mP0_D0_)"
(
  mkdir -p tvpl && cd tvpl
  cp "$here"/tvpl/PO_P1mP0_D0_ .
  echo PO_P1mP0_D0_ | "$bin/tvpl"
  sed -n '/>>> NSVS/,$p' PO_P1mP0_D0__ASC | cut -c1-110
)
