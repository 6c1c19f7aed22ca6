# tvneqs: text dump of a small normal-equations file (examples/tvneqs/normal_eq.t: two fitted Hamiltonian
# parameters, one transition parameter); the blank answer takes normal_eq.t, the answer H its first
# section. Writes normal_eq.t_ASC.
echo
echo "== tvneqs (normal_eq.t, H)"
(
  mkdir -p tvneqs && cd tvneqs
  cp "$here"/tvneqs/normal_eq.t .
  printf '\nH\n' | "$bin/tvneqs"
  cat normal_eq.t_ASC
)
