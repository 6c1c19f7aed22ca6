// The state of one least-squares fit run besides its module data: the values the main program owns
// (parameter control file name, evaluation limit, allcal flag, H-run / T-run kind) and its run frame,
// whose stop line is " !!! LSQOPT : STOP ON ERROR". Every reading step of the fit takes it.
//
//     vorn::fenrik::mod_main_lsqopt m;  m.alloc_all();
//     vorn::fenrik::FitRun run{m};
//     vorn::fenrik::read_fit_control(run);      // control file
//     vorn::fenrik::read_fit_parameters(run);   // parameter files and parameter control file
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"
#include "packages/Fenrik/prog/mod/mod_main_lsqopt.hpp"

namespace vorn::fenrik {

// Width of file names and control lines in the fit.
inline constexpr int kFitRecord = 120;

struct FitRun {
    explicit FitRun(mod_main_lsqopt& mm) : m(mm) {}

    mod_main_lsqopt& m;
    RunFrame frame{"LSQOPT"};
    // The program's stop, through which every step of the fit that stops under its name stops:
    // run.stop.print(fmt, ...), run.stop.read_error(file, line), run.stop.lines(...).
    const Stop& stop = frame.stopper();
    std::string fpctl = std::string(kFitRecord, ' ');  // parameter control file name
    std::int32_t mxiter = 0;                           // evaluation limit (option mxiter)
    bool allcal = false;
    bool hrun = false, trun = false;  // H run (frequencies, one H file), T run (intensities, T files)

    // H parameters are fitted / T parameters are fitted (after the parameter control file).
    bool h_fitted() const { return m.xpara.NBXOHT.at(0) > 0; }
    bool t_fitted() const { return m.xpara.NBXOP > m.xpara.NBXOHT.at(0); }

    // "P2mP0" of entry k (trans or adj).
    std::string pair_name(std::int32_t k) const;
    // The pair name, or for a polarizability entry the pair name, " pol " and its state (14 characters).
    std::string transition_name(std::int32_t k) const;
};

}  // namespace vorn::fenrik
