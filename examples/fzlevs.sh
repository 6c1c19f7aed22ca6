# fzlevs: the first-order Stark coefficients of the levels of the blocks (J, 3), J = 1..2, of the polyad P1
# of a spherical-top molecule, from its eigenvector file VP_P1_ (read as both upper and lower file), the
# dipole matrix-element file DI_P1mP1_D0_ and the transition part of the parameter file Pa_P1. The inputs
# were written for the example by the tests' eigenvector and matrix-element writers (no program of the
# suite writes these forms). Writes the listing fzlevs.t.
echo
echo "== fzlevs (Stark coefficients of P1, J = 1..2)"
(
  mkdir -p fzlevs && cd fzlevs
  cp "$here"/fzlevs/control "$here"/fzlevs/VP_P1_ "$here"/fzlevs/DI_P1mP1_D0_ "$here"/fzlevs/Pa_P1 .
  "$bin/fzlevs"
  cat fzlevs.t
)
