# tvedr: text dump of a small fit energy-derivative file of P1 (examples/tvedr/XED_P1_: two sublevels,
# two operators, J = 0 and one J = 1 block), its name typed on standard input. Writes XED_P1__ASC.
echo
echo "== tvedr (XED_P1_)"
(
  mkdir -p tvedr && cd tvedr
  cp "$here"/tvedr/XED_P1_ .
  echo XED_P1_ | "$bin/tvedr"
  cat XED_P1__ASC
)
