# tvvari: text dump of a small parameter variance file (examples/tvvari/para_variance.t: two adjusted
# parameters); the blank answer takes para_variance.t. Writes para_variance.t_ASC.
echo
echo "== tvvari (para_variance.t)"
(
  mkdir -p tvvari && cd tvvari
  cp "$here"/tvvari/para_variance.t .
  echo | "$bin/tvvari"
  cat para_variance.t_ASC
)
