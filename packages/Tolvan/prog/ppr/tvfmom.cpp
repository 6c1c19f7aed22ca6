// tvfmom: text dump of a fit transition-moment derivative file (XTRO_): the operator count, then per
// block pair its header (J, C, P and level count of the upper block, then of the lower block) and, per
// level pair, the two level indices, the moment and its derivatives.
#include "common/dump/dump.hpp"

namespace {

using vorn::dump::Dump;

void body(Dump& d) {
    d.label(">>> NBOTR");
    fio::Record r = d.need();
    const std::int32_t nbotr = d.count(r.i32());
    d.line(nbotr);

    d.label(">>> JK,ICK,ICPK,NFBK,JL,ICL,ICPL,NFBL");
    d.label(">>> IK,IL,TM,(DERITR(IOP),IOP=1,NBOTR)");
    while (d.next(r)) {
        const auto head = vorn::dump::ints(r, 8);
        d.line(head);
        if (head[3] <= 0 || head[7] <= 0) continue;
        const std::int64_t pairs = static_cast<std::int64_t>(head[3]) * head[7];
        for (std::int64_t p = 0; p < pairs; ++p) {
            r = d.need();
            const auto ik = vorn::dump::ints(r, 2);
            const double tm = r.f64();
            d.line(ik, tm, vorn::dump::reals(r, nbotr));
        }
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVFMOM", 6, "XTRO_"}, body); }
