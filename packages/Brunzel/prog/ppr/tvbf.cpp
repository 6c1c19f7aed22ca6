// tvbf: text dump of a basis-function file (FN_) of the half-integer C3v package: the header copied from
// the model file and the sublevels, then per (J, C) block its header and the codes of its basis
// functions (vibrational, rotational, rovibrational).
#include <cstdint>

#include "common/dump/dump.hpp"

namespace {

using vorn::dump::Dump;

constexpr std::size_t kText = 140;
constexpr std::size_t kSublevel = 122;

void body(Dump& d) {
    d.copy_model_head(kText, vorn::dump::is_vibrational_level_line);
    d.copy_sublevels(">>> NSV", kText, kSublevel, 1);

    d.label(">>> AJ,IC,NELMA,NFB");
    d.label(">>> (NVCOD(IP),NRCOD(IP),NRVCOD(IP),IP=1,NFB)");
    fio::Record r;
    while (d.next(r)) {
        const double aj = r.f64();
        const auto rest = vorn::dump::ints(r, 3);
        d.line(aj, rest);
        const std::int32_t nfb = d.count(rest[2]);
        if (nfb == 0) continue;
        r = d.need();
        d.line(vorn::dump::ints(r, 3 * static_cast<std::int64_t>(nfb)));
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVBF", 6, "FN_"}, body); }
