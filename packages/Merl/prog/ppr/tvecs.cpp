// tvecs: text dump of a fit eigenvector file (XVP_): per (J, C, P) block its header, the energies and,
// per basis function, its vibrational and rotational codes and its row of eigenvector coefficients.
#include "common/dump/dump.hpp"

namespace {

using vorn::dump::Dump;

void body(Dump& d) {
    d.label(">>> J,IC,ICP,NFB");
    d.label(">>> (HD(K(IP)),IP=1,NFB)");
    d.label(">>> NVCOD(JB),NRCOD(JB),(T(JB,K(IP)),IP=1,NFB)");
    fio::Record r;
    while (d.next(r)) {
        const auto head = vorn::dump::ints(r, 4);
        d.line(head);
        const std::int32_t nfb = d.count(head[3]);
        if (nfb == 0) continue;
        r = d.need();
        d.line(vorn::dump::reals(r, nfb));
        for (std::int32_t jb = 0; jb < nfb; ++jb) {
            r = d.need();
            const auto codes = vorn::dump::ints(r, 2);
            d.line(codes, vorn::dump::reals(r, nfb));
        }
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVECS", 6, "XVP_"}, body); }
