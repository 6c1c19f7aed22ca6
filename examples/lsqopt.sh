# lsqopt: the fit of a D2h pair of polyads P1mP0 to its assignments, as far as it is built: the control file
# (two polyads, a dipole and a polarizability transition, each with its parameter file a.par, b.par), the
# parameter files with the parameter-control file ctl, and the assignments of assignments.t (two dipole
# intensities; none for the R110 polarizability transition, which the run warns about), then the counts of
# fittable and fitted operators. The fit steps (first evaluation, adjustment, statistics, adjusted files,
# listings) are not built yet: the run then stops with " !!! FIT NOT AVAILABLE IN THIS BUILD: ..." and exit
# status 1, which this example shows. Small example inputs (examples/lsqopt/), written by the tests' writers.
echo
echo "== lsqopt (P1mP0: control, parameter files, assignments; stops before the fit)"
(
  mkdir -p lsqopt && cd lsqopt
  cp "$here"/lsqopt/control "$here"/lsqopt/a.par "$here"/lsqopt/b.par "$here"/lsqopt/ctl "$here"/lsqopt/assignments.t .
  code=0
  "$bin/lsqopt" || code=$?
  echo "-- exit status $code (1: the fit steps are not built yet)"
  echo "-- debug.t:"
  cat debug.t
)
