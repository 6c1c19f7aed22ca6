// tvtmom: text dump of a transition-moment derivative file (TD_ or TA_): the Hamiltonian and the
// transition parameter blocks, the upper and lower sublevel counts and texts, the transition operator
// count, then per block pair its header and, per level pair, the two level ranks, the moment and its
// derivatives with respect to the transition operators.
#include "common/dump/dump.hpp"
#include "common/frame/profile.hpp"

namespace {

using vorn::dump::Dump;

constexpr std::size_t kCountTextWidth = 140;
constexpr std::size_t kSublevelWidth = 99;
constexpr std::size_t kOperatorTextWidth = 24;

void body(Dump& d) {
    const auto shape = vorn::param::Shape::of(vorn::param::Layout::of(vorn::Package::Fenrik));
    vorn::param::iopbas_(d.in(), d.out(), shape, d.hooks());
    vorn::param::iopbas_(d.in(), d.out(), shape, d.hooks());

    for (int side = 0; side < 2; ++side) {  // upper, then lower polyad
        d.label(">>> NSV");
        fio::Record r = d.need();
        const std::int32_t nsv = d.count(r.i32());
        d.line(nsv, r.text(kCountTextWidth));
        for (std::int32_t i = 0; i < nsv; ++i) {
            r = d.need();
            d.line(r.text(kSublevelWidth));
        }
    }

    d.label(">>> NBOPT");
    fio::Record r = d.need();
    const std::int32_t nbopt = d.count(r.i32());
    d.line(nbopt, r.text(kOperatorTextWidth));

    d.label(">>> JK,ICK,ICPK,NFBK,JL,ICL,ICPL,NFBL");
    d.label(">>> IK,IL,TM,(DERITR(IOP),IOP=1,NBOPT)");
    while (d.next(r)) {
        const auto head = vorn::dump::ints(r, 8);
        d.line(head);
        if (head[7] <= 0) continue;
        for (std::int32_t ik = 0; ik < head[3]; ++ik)
            for (std::int32_t il = 0; il < head[7]; ++il) {
                r = d.need();
                const auto ranks = vorn::dump::ints(r, 2);
                const double tm = r.f64();
                d.line(ranks, tm, vorn::dump::reals(r, nbopt));
            }
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVTMOM", 6, "TA_ or TD_"}, body); }
