// tvvari: text dump of a parameter variance file (para_variance.t): the summary line and the header
// texts, the adjusted parameters with their standard deviations, then the rows of the upper triangle of
// the variance-covariance matrix.
//
// The file is read in the widths of the program that writes it (texts of 112, names of 55 characters).
#include <cstdint>

#include "common/dump/dump.hpp"
#include "common/names/file_names.hpp"

namespace {

using vorn::dump::Dump;

constexpr std::size_t kText = 112;
constexpr std::size_t kName = 55;

void body(Dump& d) {
    d.label(">>> NFIT,JMAX,SQRT(SIGMA2),SQRT(SIGMAN)");
    d.copy_text(kText);
    d.label(">>> TITRAJ(J,NOAJM)");
    for (int i = 0; i < 3; ++i) d.copy_text(kText);
    d.label(">>> NBOP,TITRAJ(4,NOAJM)");
    const std::int32_t nbop = d.copy_count(kText);
    d.label(">>> TITRAJ(5,NOAJM)");
    d.copy_text(kText);
    d.label(">>> FDATE");
    d.copy_text(kText);

    d.label(">>> COPAJS(IPSTD),PSTDAJ(IPSTD),ETPSTD(IPSTD)");
    for (std::int32_t i = 0; i < nbop; ++i) {
        fio::Record r = d.need();
        const std::string name = r.text(kName);
        const double value = r.f64();
        const double sdev = r.f64();
        d.line(name, value, sdev);
    }
    d.label(">>> (SIGMA2*VSTDF(K,IPSTD),K=IPSTD,NBOP)");
    for (std::int64_t i = 1; i <= nbop; ++i) {
        fio::Record r = d.need();
        d.line(vorn::dump::reals(r, nbop - i + 1));
    }
}

}  // namespace

int main() {
    return vorn::dump::run({"TVVARI", 6, vorn::names::kParameterVariance, vorn::names::kParameterVariance}, body);
}
