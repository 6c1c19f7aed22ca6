/*
 * Shared builder steps. electronic_lists writes the fixed spin and orbital operator codes.
 * rotational_operators enumerates the rotational operators of one combination into IROCO, records
 * each rank and component in parts and counts the components. check_rotational and digit stop the
 * run when a packed label would not fit its decimal digit; check_rotational reads parts, so it
 * refers to the last rotational_operators call.
 */
#include "packages/Brunzel/prog/ssp/model_build.hpp"

#include <cmath>

#include "common/coupling/o2.hpp"
#include "common/fio/format.hpp"

namespace vorn::brunzel {

namespace {
// Decoded as degree code/100 and label code%10 - 2: 2 is degree 0, 111 and 113 are degree 1 with
// labels 0- and 1.
constexpr std::array<int, 3> kSpin = {2, 111, 113};
constexpr std::array<int, 6> kOrbital = {2, 111, 113, 222, 223, 224};
}  // namespace

void ModelBuild::electronic_lists(HighWater& spin_mark, HighWater& orbital_mark) {
    int n = 0;
    for (int code : kSpin) {
        ++n;
        if (n > mod_par_qzr.mxopr) growth.resize(Limit::MXOPR);
        model.IELCOS(n) = code;
    }
    spin_mark.reach(n);
    n = 0;
    // Degree d = 0, 1, 2 with the labels 0..d, 0 standing for 0- when d is odd.
    for (int code : kOrbital) {
        ++n;
        if (n > mod_par_qzr.mxopr) growth.resize(Limit::MXOPR);
        model.IELCOL(n) = code;
    }
    orbital_mark.reach(n);
}

int ModelBuild::rotational_operators(int budget, int parity, int minimum, bool trivial, int kel,
                                     ComponentCounter& counter, HighWater& rot_mark) {
    int nr = 0;
    // parts is cleared before the early return, so it never describes an earlier call.
    parts.clear();
    if (budget < parity || budget < minimum) return 0;
    for (int omega = parity; omega <= budget; omega += 2) {
        if (trivial && omega == 0) continue;
        for (int k = omega; k >= parity; k -= 2) {
            // Components: 0- for odd K or 0+ for even K, then 1, 2, ..., K.
            const int first = (k % 2 == 1) ? -1 : 0;
            // From 0- or 0+ the step jumps to 1: K = 1 gives -1, 1 and K = 2 gives 0, 1, 2. With
            // budget 2, parity 0, Kel 0 the codes are 22, 2222, 2232, 2242 and 2022, so nr = 5.
            for (int comp = first; comp <= k; comp = (comp < 1) ? 1 : comp + 1) {
                growth.next(Limit::MXOPR, nr, rot_mark);
                model.IROCO(nr) = 1000 * omega + 100 * k + 10 * (comp + 2) + (kel + 2);
                parts.resize(static_cast<std::size_t>(nr));
                parts[static_cast<std::size_t>(nr - 1)] = {k, comp};
                // Index comp + 1 puts 0- at index 0.
                counter[static_cast<std::size_t>(comp + 1)] += 1;
            }
        }
    }
    return nr;
}

void ModelBuild::check_rotational(int r) const {
    // at() throws when r lies outside 1..parts.size().
    const auto& [k, comp] = parts.at(static_cast<std::size_t>(r - 1));
    digit("ROTATIONAL RANK", k);
    digit("CODE OF THE ROTATIONAL COMPONENT", comp + 2);
}

void ModelBuild::digit(std::string_view what, int value) const {
    // Negative values stop the run as well.
    if (value >= 0 && value <= 9) return;
    stop({fio::format("(' !!! ',A,' ',I0,' DOES NOT FIT ONE DIGIT OF THE OPERATOR CODE')", what, value)});
}

}  // namespace vorn::brunzel
