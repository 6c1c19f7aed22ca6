# entab: the level listing of a D2h polyad from its energy-derivative file (a small example file kept in
# examples/entab/ED_P1_, as no program of the suite writes D2h energy-derivative files), J from 1 to 3,
# with the marks of a small mixing listing.
echo
echo "== entab (ED_P1_ -> Ener_assign_P1)"
(
  mkdir -p entab && cd entab
  cp "$here"/entab/control "$here"/entab/ED_P1_ "$here"/entab/prediction_mix.t .
  "$bin/entab"
  echo "-- Ener_assign_P1:"
  cat Ener_assign_P1
)
