// tvneqs: text dump of a normal-equations file (normal_eq.t): the two parameter sections, then the
// data count, Jmax and weighted sums, the right-hand side and the normal matrix of the fitted parameters
// of the Hamiltonian (answer H: first section) or transition (answer T: second section) parameters.
//
// The file is read in the widths of the programs that write it (texts of 140, names of 61 characters).
#include <algorithm>
#include <cstdint>

#include "common/dump/dump.hpp"
#include "common/frame/profile.hpp"
#include "common/names/file_names.hpp"

namespace {

using vorn::dump::Dump;

void body(Dump& d) {
    const auto shape = vorn::param::Shape::of(vorn::param::Layout::of(vorn::Package::Fenrik));
    int na = 0, nb = 0;
    vorn::param::iopbac_(d.in(), d.out(), na, shape, d.hooks());
    vorn::param::iopbac_(d.in(), d.out(), nb, shape, d.hooks());
    const std::int64_t n = std::max(d.parameter_type() == 'H' ? na : nb, 0);

    d.label(">>> NFIT,JMAX,SS0,SS1");
    fio::Record r = d.need();
    const auto counts = vorn::dump::ints(r, 2);
    const auto sums = vorn::dump::reals(r, 2);
    d.line(counts, sums);

    d.label(">>> (YS(I),I=1,ICNTCL)");
    r = d.need();
    d.line(vorn::dump::reals(r, n));

    d.label(">>> (AS(K,I),K=I,ICNTCL)");
    for (std::int64_t i = 1; i <= n; ++i) {
        r = d.need();
        d.line(vorn::dump::reals(r, n - i + 1));
    }
}

}  // namespace

int main() {
    return vorn::dump::run({"TVNEQS", 6, vorn::names::kNormalEquations, vorn::names::kNormalEquations, true}, body);
}
