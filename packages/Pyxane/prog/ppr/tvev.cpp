// tvev: text dump of an energy-derivative file (ED_) of the C3v package: the parameter block, the
// sublevels and the operator count, then per (J, C) block its header and, per level, the energy, its
// derivatives with respect to the Hamiltonian operators and the sublevel percentages.
//
// A file written in the database mode holds real fractions where the percentages stand; their bytes are
// read as integers, as the file carries no mark of its mode.
#include <cstdint>

#include "common/dump/dump.hpp"
#include "common/frame/profile.hpp"

namespace {

using vorn::dump::Dump;

constexpr std::size_t kText = 112;
constexpr std::size_t kSublevel = 80;

void body(Dump& d) {
    const auto [nsv, nboph] = d.copy_level_head(vorn::Package::Pyxane, kText, kSublevel);
    d.count(nboph);
    fio::Record r;

    d.label(">>> J,IC,NFB");
    d.label(">>> HD(K(IP)),(DERI(IOP),IOP=1,NBOPH),(ICENT(ISV),ISV=1,NSV)");
    while (d.next(r)) {
        const auto head = vorn::dump::ints(r, 3);
        d.line(head);
        for (std::int32_t ip = 0; ip < head[2]; ++ip) {
            r = d.need();
            const double e = r.f64();
            const auto deri = vorn::dump::reals(r, nboph);
            d.line(e, deri, vorn::dump::ints(r, nsv));
        }
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVEV", 6, "ED_"}, body); }
