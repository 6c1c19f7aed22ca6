# tvfmom: text dump of a small fit transition-moment derivative file (examples/tvfmom/XTRO_001: two
# operators, one block pair of 2 x 1 levels), its name typed on standard input. Writes XTRO_001_ASC.
echo
echo "== tvfmom (XTRO_001)"
(
  mkdir -p tvfmom && cd tvfmom
  cp "$here"/tvfmom/XTRO_001 .
  echo XTRO_001 | "$bin/tvfmom"
  cat XTRO_001_ASC
)
