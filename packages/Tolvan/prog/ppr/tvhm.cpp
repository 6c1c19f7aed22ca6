// tvhm: text dump of a Hamiltonian matrix-element file (HA_) of the C4v package: the header copied from
// the model file, the sublevels and the operator count, then per (J, C) block its header, the basis
// codes and, per operator, its record and its elements (one line each).
#include <cstdint>

#include "common/dump/dump.hpp"

namespace {

using vorn::dump::Dump;

constexpr std::size_t kText = 112;
constexpr std::size_t kSublevel = 100;

void body(Dump& d) {
    d.copy_model_head(kText, vorn::dump::is_vibrational_level_line);
    d.copy_sublevels(">>> NSV", kText, kSublevel, 1);
    const std::int32_t nboph = d.copy_operator_count(kText);

    d.label(">>> J,IC,NELMA,NFB");
    d.label(">>> (NVCOD(IP),NRCOD(IP),IP=1,NFB)");
    d.label(">>> J,IC,NELMA,NFB,IOPH,NBELM");
    d.label(">>> (LI(I),KO(I),H(I),I=1,NBELM)");
    fio::Record r;
    while (d.next(r)) {
        const auto head = vorn::dump::ints(r, 4);
        d.line(head);
        const std::int32_t nfb = d.count(head[3]);
        if (nfb == 0) continue;
        r = d.need();
        d.line(vorn::dump::ints(r, 2 * static_cast<std::int64_t>(nfb)));
        for (std::int32_t iop = 0; iop < nboph; ++iop) {
            r = d.need();
            const auto op = vorn::dump::ints(r, 6);
            d.line(op);
            const std::int32_t nbelm = d.count(op[5]);
            if (nbelm == 0) continue;
            r = d.need();
            vorn::dump::need_bytes(r, 16 * static_cast<std::int64_t>(nbelm));
            for (std::int32_t i = 0; i < nbelm; ++i) {
                const std::int32_t li = r.i32();
                const std::int32_t ko = r.i32();
                d.write("(2I8,E20.11)", li, ko, r.f64());
            }
        }
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVHM", 6, "HA_"}, body); }
