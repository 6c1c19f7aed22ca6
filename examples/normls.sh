# normls: the adjustment of four Hamiltonian parameters from a small normal-equations file in the widths
# of the package (examples/normls/normal_eq.t: three parameters with data, one of them bound; a fourth of
# code 1 tied to the first by the dependency line of CL_nqfrq). Writes para_variance.t, normal_eq.t_adj
# and para_estimates.t.
echo
echo "== normls (mode H, normal_eq.t with Pa_example)"
(
  mkdir -p normls && cd normls
  cp "$here"/normls/control "$here"/normls/CL_nqfrq "$here"/normls/normal_eq.t "$here"/normls/Pa_example .
  "$bin/normls"
  cat normal_eq.t_adj
  cat para_estimates.t
  "$bin/fdump" para_variance.t
)
