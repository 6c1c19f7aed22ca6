# jobl: a short job description (four lines) asks for the levels only: the control files of the upper
# polyad P2 are written, and the answer replaces control_argu.
echo
echo "== jobl (levels only, polyad P2)"
(
  mkdir -p jobl && cd jobl
  cp "$here"/jobl/control_argu "$here"/jobl/Pa_P2mP1 .
  "$bin/jobl"
  echo "-- control files written:"
  ls control_* | grep -v control_argu
  echo "-- control_argu:"
  cat control_argu
  echo "-- control_qnsets_sup:"
  cat control_qnsets_sup
)
