/*
 * Maps each Limit to its upper-case label and to the matching ParQzr member through one table
 * indexed by the enum's integer value, so limit_name, limit_initial and both indexing operators
 * read the same row. The table must therefore list the limits in exactly the enum's order. carries
 * decides, package by package, which limits a program holds, and limits_of gathers those limits in
 * enum order.
 */
#include "common/frame/par_qzr.hpp"

namespace vorn {

namespace {

// One table row: the label, and a pointer to the ParQzr member, so generic code can reach a named
// field through a Limit.
struct LimitInfo {
    std::string_view name;
    std::int32_t ParQzr::*member;
};

// clang-format off
constexpr LimitInfo kLimits[kLimitCount] = {
    {"MXSNV",  &ParQzr::mxsnv},  {"MXSNEV", &ParQzr::mxsnev}, {"MXSNB",  &ParQzr::mxsnb},
    {"MXOPVH", &ParQzr::mxopvh}, {"MXOPVT", &ParQzr::mxopvt}, {"MXOPH",  &ParQzr::mxoph},
    {"MXOPT",  &ParQzr::mxopt},  {"MXOPR",  &ParQzr::mxopr},  {"MXOCV",  &ParQzr::mxocv},
    {"MXEMR",  &ParQzr::mxemr},  {"MXELMH", &ParQzr::mxelmh}, {"MXELMT", &ParQzr::mxelmt},
    {"MXELMD", &ParQzr::mxelmd}, {"MXDIMS", &ParQzr::mxdims}, {"MXDIMI", &ParQzr::mxdimi},
    {"MXNIV",  &ParQzr::mxniv},  {"MXNCR",  &ParQzr::mxncr},  {"MXENI",  &ParQzr::mxeni},
    {"MXOBS",  &ParQzr::mxobs},  {"MXNTRA", &ParQzr::mxntra}, {"MXNPV",  &ParQzr::mxnpv},
    {"MXNMI",  &ParQzr::mxnmi},  {"MXNLF",  &ParQzr::mxnlf},  {"MXNBES", &ParQzr::mxnbes},
    {"MXK",    &ParQzr::mxk},    {"MXKLI",  &ParQzr::mxkli},  {"MXKCO",  &ParQzr::mxkco},
    {"MXODK",  &ParQzr::mxodk},  {"MXDK",   &ParQzr::mxdk},   {"MXATR",  &ParQzr::mxatr},
    {"MXATRT", &ParQzr::mxatrt}, {"NBLMAX", &ParQzr::nblmax},
};
// clang-format on

constexpr int idx(Limit l) { return static_cast<int>(l); }

}  // namespace

std::string_view limit_name(Limit l) { return kLimits[idx(l)].name; }

std::int32_t limit_initial(Limit l) {
    // A default-constructed ParQzr holds the member initializers, so limit_initial(Limit::MXKCO)
    // gives 3 and limit_initial(Limit::MXNPV) gives 111, whatever mod_par_qzr holds now.
    static const ParQzr initial{};
    return initial.*(kLimits[idx(l)].member);
}

std::int32_t& ParQzr::operator[](Limit l) { return this->*(kLimits[idx(l)].member); }
std::int32_t ParQzr::operator[](Limit l) const { return this->*(kLimits[idx(l)].member); }

// Worked cases: Brunzel with MXK gives false because MXK is a table limit; Brunzel with MXSNEV
// gives true; Kalt carries every limit except MXSNEV.
bool carries(Package p, Limit l) {
    // The coefficient-table limits (MXK, MXKLI, MXKCO, MXODK, MXDK).
    const bool table = l == Limit::MXDK || l == Limit::MXK || l == Limit::MXKCO || l == Limit::MXKLI ||
                       l == Limit::MXODK;
    switch (p) {
        case Package::Kalt:
        case Package::Merl:
        case Package::Tolvan:
            return l != Limit::MXSNEV;
        case Package::Brunzel:
            return !(table || l == Limit::MXATR || l == Limit::MXATRT);
        case Package::Pyxane:
            return !(table || l == Limit::MXSNEV);
        case Package::Fenrik:
            return !(table || l == Limit::MXSNEV || l == Limit::MXSNB);
        case Package::Dawmer:
            return false;
    }
    // Reached only for a Package value outside the listed enumerators.
    return false;
}

// Dawmer gives an empty vector, since carries is false for every limit.
std::vector<Limit> limits_of(Package p) {
    std::vector<Limit> out;
    for (int i = 0; i < kLimitCount; ++i)
        if (carries(p, static_cast<Limit>(i))) out.push_back(static_cast<Limit>(i));
    return out;
}

}  // namespace vorn
