// The control file of the least-squares fit: polyad blocks, trans blocks, adj blocks, the end block with
// the parameter control file name and the options; and the numbering of the transition types.
//
//     polyad            one block per polyad, in increasing polyad number (at most 10)
//     P3                polyad digit in column 2
//     N12               vibrational levels, columns 2-3
//     D4466             development order, columns 2-11
//     40                Jmax (free format)
//     trans             one block per fitted transition
//     P3mP0             upper polyad digit in column 2, lower in column 5
//     [file [Dnnn [pol [Rxxx]]]]   optional parameter file, transition order, polarizability, state
//     adj               optional: a further parameter file to be updated
//     P3mP0
//     file
//     [pol]
//     end
//     parameter control file
//     [mix N] [rmxomc X] [mxiter M] [allcal] [alldip] [allpol]
//
// read_fit_control runs from the opened control file (title stamp already read) to its end, with every
// check; transition_types numbers the types (once the H parameter files have been compared).
#pragma once

#include "common/fio/textfile.hpp"
#include "packages/Fenrik/prog/ssp/fit/fit_run.hpp"

namespace vorn::fenrik {

// Longest parameter file name: room is left for the "_adj" of the adjusted file within 120 characters.
inline constexpr int kMaxParameterFileName = 116;

void read_fit_control(FitRun& run, fio::TextReader& control);
void transition_types(FitRun& run);

}  // namespace vorn::fenrik
