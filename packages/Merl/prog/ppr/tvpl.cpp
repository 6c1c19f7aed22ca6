// tvpl: text dump of a polarizability matrix-element file (PO_) as the polarizability matrix-element
// program writes it: the header copied from the model file, the upper and lower sublevels and the
// operator count, then per upper block its header and, per lower block (J'' from max(J' - 2, 0) to
// J' + 2), its record and, per operator, its record and its elements.
#include <algorithm>
#include <cstdint>

#include "common/dump/dump.hpp"

namespace {

using vorn::dump::Dump;

constexpr std::size_t kText = 112;
constexpr std::size_t kSublevel = 80;

void body(Dump& d) {
    d.copy_model_head(kText, vorn::dump::is_transition_level_line);
    d.copy_sublevels(">>> NSVS", kText, kSublevel);
    d.copy_sublevels(">>> NSVI", kText, kSublevel);
    const std::int32_t nbotr = d.copy_operator_count(kText, ">>> NBOTR");

    d.label(">>> JS,ICS,NFBS");
    d.label(">>> JS,ICS,NFBS,JI,ICI,NFBI");
    d.label(">>> JS,ICS,NFBS,JI,ICI,NFBI,IOP,NBELM,ILG");
    d.label(">>> (LI(I),KO(I),H(I),I=1,NBELM)");
    fio::Record r;
    while (d.next(r)) {
        const auto head = vorn::dump::ints(r, 3);
        d.line(head);
        if (d.count(head[2]) == 0) continue;
        const std::int64_t js = head[0];
        for (std::int64_t ji = std::max<std::int64_t>(js - 2, 0); ji <= js + 2; ++ji) {
            r = d.need();
            const auto low = vorn::dump::ints(r, 6);
            d.line(low);
            if (d.count(low[5]) == 0) continue;
            d.operator_records(nbotr, [&d](fio::Record& o) {
                const auto op = vorn::dump::ints(o, 9);
                d.line(op);
                return op[7];
            });
        }
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVPL", 6, "PO_"}, body); }
