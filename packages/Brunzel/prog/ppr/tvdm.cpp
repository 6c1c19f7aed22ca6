// tvdm: text dump of a dipole matrix-element file (DI_) of the half-integer C3v package: the header
// copied from the model file, the upper and lower sublevels and the operator count, then per upper
// block its header and, per lower block (J'' from |J' - 1| to J' + 1), its record and, per operator,
// its record and its elements.
#include <cmath>
#include <cstdint>

#include "common/dump/dump.hpp"

namespace {

using vorn::dump::Dump;

constexpr std::size_t kText = 140;
constexpr std::size_t kSublevel = 122;

// Number of lower-block records of an upper block of J = ajs: the lower J from |ajs - 1| to ajs + 1, as
// 2J runs from |trunc(2 ajs - 2)| to trunc(2 ajs + 2) in steps of 2. A J that is not a number of a
// sensible size stops the run.
std::int64_t lower_blocks(const Dump& d, double ajs) {
    if (!(std::abs(ajs) < 1e6))
        d.stopper()({fio::format("(' !!! INVALID J ',E15.8,' IN ',A)", ajs, d.input_name())});
    const auto lo = static_cast<std::int64_t>(std::abs(std::trunc(2 * ajs - 2)));
    const auto hi = static_cast<std::int64_t>(std::trunc(2 * ajs + 2));
    return lo <= hi ? (hi - lo) / 2 + 1 : 0;
}

void body(Dump& d) {
    d.copy_model_head(kText, vorn::dump::is_transition_level_line);
    d.copy_sublevels(">>> NSVS", kText, kSublevel);
    d.copy_sublevels(">>> NSVI", kText, kSublevel);
    const std::int32_t nbotr = d.copy_operator_count(kText, ">>> NBOTR");

    d.label(">>> AJS,ICS,NFBS");
    d.label(">>> AJS,ICS,NFBS,AJI,ICI,NFBI");
    d.label(">>> AJS,ICS,NFBS,AJI,ICI,NFBI,IOP,NBELM");
    d.label(">>> (LI(I),KO(I),H(I),I=1,NBELM)");
    fio::Record r;
    while (d.next(r)) {
        const double ajs = r.f64();
        const std::int32_t ics = r.i32();
        const std::int32_t nfbs = r.i32();
        d.line(ajs, ics, nfbs);
        if (d.count(nfbs) == 0) continue;
        const std::int64_t lower = lower_blocks(d, ajs);
        for (std::int64_t l = 0; l < lower; ++l) {
            r = d.need();
            const double aj = r.f64();
            const auto up = vorn::dump::ints(r, 2);
            const double aji = r.f64();
            const auto low = vorn::dump::ints(r, 2);
            d.line(aj, up, aji, low);
            if (d.count(low[1]) == 0) continue;
            d.operator_records(nbotr, [&d](fio::Record& o) {
                const double a = o.f64();
                const auto u = vorn::dump::ints(o, 2);
                const double b = o.f64();
                const auto rest = vorn::dump::ints(o, 4);
                d.line(a, u, b, rest);
                return rest[3];
            });
        }
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVDM", 5, "DI_"}, body); }
