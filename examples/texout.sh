# texout: the LaTeX tables of a prediction listing (here a small intensity listing kept in
# examples/texout/, as no normal-equation program is built yet), two rows to a table.
echo
echo "== texout (prediction.t -> prediction.t.tex)"
(
  mkdir -p texout && cd texout
  cp "$here"/texout/control "$here"/texout/prediction.t .
  "$bin/texout"
  echo "-- prediction.t.tex:"
  cat prediction.t.tex
)
