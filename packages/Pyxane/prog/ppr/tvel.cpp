// tvel: text dump of an energy file (EN_): the parameter block, the sublevels and the operator count,
// then per (J, C) block its header and, per level, the energy and the sublevel percentages on one line.
//
// The file is read as the level program of the half-integer C3v package writes it: texts of 140 and
// names of 85 characters, sublevel texts of 122, J as an 8-byte real in the block header.
#include <cstdint>
#include <string>

#include "common/dump/dump.hpp"
#include "common/frame/profile.hpp"

namespace {

using vorn::dump::Dump;

constexpr std::size_t kText = 140;
constexpr std::size_t kSublevel = 122;

void body(Dump& d) {
    const std::int32_t nsv = d.copy_level_head(vorn::Package::Brunzel, kText, kSublevel).nsv;
    fio::Record r;

    // One level a line; beyond 1000 sublevels the percentages go on in further I8 fields of that line.
    const std::string level_format =
        nsv <= 1000 ? std::string("(E20.11,1000I8)") : fio::format("('(E20.11,',I0,'I8)')", nsv);
    d.label(">>> J,IC,NFB");
    d.label(">>> HD(K(IP)),(ICENT(ISV),ISV=1,NSV)");
    while (d.next(r)) {
        const double aj = r.f64();
        const auto rest = vorn::dump::ints(r, 2);
        d.line(aj, rest);
        for (std::int32_t ip = 0; ip < rest[1]; ++ip) {
            r = d.need();
            const double e = r.f64();
            d.write(level_format, e, vorn::dump::ints(r, nsv));
        }
    }
}

}  // namespace

int main() { return vorn::dump::run({"TVEL", 6, "EN_"}, body); }
