// mod_com_postf: the statistics of a fit before (..i) and after (..f) the adjustment.
#pragma once

namespace vorn::fenrik::mod_com_postf {

struct PostF {
    double fnormi = 0.0, fnormf = 0.0;  // Euclidean norm of the weighted residuals
    double stdi = 0.0, stdf = 0.0;      // standard deviation
    double rmshi = 0.0, rmshf = 0.0;    // RMS of the frequency residuals, cm-1
    double rmsti = 0.0, rmstf = 0.0;    // relative RMS of the intensity residuals
};

}  // namespace vorn::fenrik::mod_com_postf
