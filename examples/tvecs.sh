# tvecs: text dump of a small fit eigenvector file of P1 (examples/tvecs/XVP_P1_: J = 0 and a J = 1
# block of two levels), its name typed on standard input. Writes XVP_P1__ASC.
echo
echo "== tvecs (XVP_P1_)"
(
  mkdir -p tvecs && cd tvecs
  cp "$here"/tvecs/XVP_P1_ .
  echo XVP_P1_ | "$bin/tvecs"
  cat XVP_P1__ASC
)
