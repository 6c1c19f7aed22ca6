// jobh and jobl: the control files of a whole chain of programs from one job description.
//
// They read `control_argu` (title, skeleton path, parameter file, J limit, and in its long form the
// frequency range, temperatures, intensity limit and optional items) and the scheme line (line 3) of the
// parameter file, then write one control file per later program under fixed names, each replacing an
// older file of that name, and finally rewrite `control_argu` as one answer line: "intra " or "inter "
// followed by the model kind. `control_argu` is rewritten only once every control file has been
// written, so that a run that stops leaves the job description as the user wrote it.
//
// The two programs differ only in their name and their last control file: jobh writes
// `control_bandh` (with molecule number, isotope number and spin value), jobl `control_bandc`.
#pragma once

namespace vorn::kalt {

enum class ChainEnd { Bandh, Bandc };

// The whole run in the working directory; returns the exit status 0 (a failure ends the run through the
// stop path, exit status 1).
int run_job_chain(ChainEnd end);

}  // namespace vorn::kalt
