// tvwv: text dump of an eigenvector file (VP_) of the half-integer C3v package: the parameter block, the
// sublevels and the operator count, then per (J, C) block its header, its energies (one a line) and, per
// basis function, its three codes and its eigenvector coefficients.
#include <cstdint>

#include "common/dump/dump.hpp"
#include "common/frame/profile.hpp"

namespace {

using vorn::dump::Dump;

constexpr std::size_t kText = 140;
constexpr std::size_t kSublevel = 122;

void body(Dump& d) {
    d.copy_level_head(vorn::Package::Brunzel, kText, kSublevel);
    fio::Record r;

    d.label(">>> AJ,IC,NFB");
    d.label(">>> (HD(K(IP)),IP=1,NFB)");
    d.label(">>> NVCOD(JB),NRCOD(JB),NRVCOD(JB),(T(JB,K(IP)),IP=1,NFB)");
    while (d.next(r)) {
        const double aj = r.f64();
        const auto rest = vorn::dump::ints(r, 2);
        d.line(aj, rest);
        const std::int32_t nfb = d.count(rest[1]);
        if (nfb == 0) continue;
        r = d.need();
        d.write("(E25.16)", vorn::dump::reals(r, nfb));
        for (std::int32_t jb = 0; jb < nfb; ++jb) {
            r = d.need();
            const auto codes = vorn::dump::ints(r, 3);
            d.write("(3I8,(E25.16))", codes, vorn::dump::reals(r, nfb));
        }
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVWV", 6, "VP_"}, body); }
