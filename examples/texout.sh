# texout: the LaTeX tables of a prediction listing (here a small intensity listing kept in
# examples/texout/ in the widths of texout's package; nq_abs writes its listings in those of the D2h
# package), two rows to a table.
echo
echo "== texout (prediction.t -> prediction.t.tex)"
(
  mkdir -p texout && cd texout
  cp "$here"/texout/control "$here"/texout/prediction.t .
  "$bin/texout"
  echo "-- prediction.t.tex:"
  cat prediction.t.tex
)
