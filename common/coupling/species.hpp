// Species and parity labels of the point groups the packages work in, one table per group: the
// two-character species labels in the order of the species numbers (counted from 1, as the level, energy
// and transition files number them) and the one-character parity labels (1 = g, 2 = u) of the groups
// whose levels carry an inversion parity. Every program that writes, reads or checks such a label takes it
// from here.
//
//     vorn::species::kO.label(3)                   // "E "
//     vorn::species::kD2h.parity(2)                // "u"
//     vorn::species::species_ok(vorn::species::kD2h, 5)   // false: D2h has four species
//     vorn::species::label_or_blanks(vorn::species::kD2h, 0)   // "  "
#pragma once

#include <cstddef>
#include <string_view>

namespace vorn::species {

struct Table {
    std::string_view sym;  // two characters per species, species 1 first
    std::string_view par;  // one character per parity, parity 1 first; empty where levels carry none

    constexpr int count() const { return static_cast<int>(sym.size() / 2); }
    constexpr int parities() const { return static_cast<int>(par.size()); }
    // Label of species c, which must be in 1..count().
    constexpr std::string_view label(int c) const { return sym.substr(2 * static_cast<std::size_t>(c - 1), 2); }
    // Label of parity p, which must be in 1..parities().
    constexpr std::string_view parity(int p) const { return par.substr(static_cast<std::size_t>(p - 1), 1); }
};

// The cubic rotation group O: 1 A1, 2 A2, 3 E, 4 F1, 5 F2; with inversion (O_h) the parities g, u.
inline constexpr Table kO{"A1A2E F1F2", "gu"};
// D2h: 1 A, 2 B1, 3 B2, 4 B3 (the label "A" blank-extended), parities g, u.
inline constexpr Table kD2h{"A B1B2B3", "gu"};
// C4v as the subgroup of O_h in the chain O_h > C4v, labelled in lower case: 1 a1, 2 a2, 3 b1, 4 b2, 5 e.
inline constexpr Table kC4v{"a1a2b1b2e ", ""};
// The single-valued species of the C3v double group: 1 A1, 2 A2, 3 E.
inline constexpr Table kC3v{"A1A2E ", ""};

// True when c numbers a species of the table: 1..count().
constexpr bool species_ok(const Table& t, int c) { return c >= 1 && c <= t.count(); }
// True when p numbers a parity of the table: 1..parities().
constexpr bool parity_ok(const Table& t, int p) { return p >= 1 && p <= t.parities(); }

// Label of species c, two blanks when c is outside the table.
constexpr std::string_view label_or_blanks(const Table& t, int c) { return species_ok(t, c) ? t.label(c) : "  "; }
// Label of parity p, a blank when p is outside the table.
constexpr std::string_view parity_or_blank(const Table& t, int p) { return parity_ok(t, p) ? t.parity(p) : " "; }

// Species number of a two-character label, 0 when the table has no such label.
constexpr int species_of(const Table& t, std::string_view label) {
    for (int c = 1; c <= t.count(); ++c)
        if (label == t.label(c)) return c;
    return 0;
}

// Parity number of a one-character label, 0 when the table has no such label.
constexpr int parity_of(const Table& t, std::string_view label) {
    for (int p = 1; p <= t.parities(); ++p)
        if (label == t.parity(p)) return p;
    return 0;
}

}  // namespace vorn::species
