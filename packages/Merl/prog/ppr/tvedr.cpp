// tvedr: text dump of a fit energy-derivative file (XED_): the sublevel count and texts, the operator
// count, then per (J, C, P) block its header and, per state, the energy, its derivatives with respect to
// the Hamiltonian operators and the sublevel percentages.
#include "common/dump/dump.hpp"

namespace {

using vorn::dump::Dump;

// Sublevel texts are read in the width of this package: the fit writes 99 characters, of which the
// first 96 are shown.
constexpr std::size_t kSublevelWidth = 96;

void body(Dump& d) {
    d.label(">>> NSV");
    fio::Record r = d.need();
    const std::int32_t nsv = d.count(r.i32());
    d.line(nsv);
    for (std::int32_t i = 0; i < nsv; ++i) {
        r = d.need();
        d.line(r.text(kSublevelWidth));
    }

    d.label(">>> NBOPHC");
    r = d.need();
    const std::int32_t nbophc = d.count(r.i32());
    d.line(nbophc);

    d.label(">>> J,IC,ICP,NFB");
    d.label(">>> HD(K(IP))");
    d.label(">>> (DERI(IOP),IOP=1,NBOPHC)");
    d.label(">>> (ICENT(ISV),ISV=1,NSV)");
    while (d.next(r)) {
        const auto head = vorn::dump::ints(r, 4);
        d.line(head);
        for (std::int32_t ip = 0; ip < head[3]; ++ip) {
            r = d.need();
            d.line(r.f64());
            r = d.need();
            d.line(vorn::dump::reals(r, nbophc));
            r = d.need();
            d.line(vorn::dump::ints(r, nsv));
        }
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVEDR", 6, "XED_"}, body); }
