// Package profiles: the constants in which the molecule packages differ (text widths, J integer or
// half-integer, symmetry species). Routines that differ only by these constants take a profile.
#pragma once

#include <string_view>

namespace vorn {

enum class Package { Kalt, Merl, Pyxane, Brunzel, Tolvan, Fenrik, Dawmer };

struct Profile {
    Package package;
    std::string_view name;      // "Kalt", ...
    int header_width;           // header texts of parameter and data files
    int descriptor_width;       // W: parameter descriptor
    bool half_integer_j;        // J held as a real (Brunzel)
    int scheme_modes;           // modes N in the scheme line of a parameter file (0: package setting)
    // Matrix-element files: the vibrational sublevel of a basis function is its vibrational code divided
    // (integer division) by sublevel_divisor; each sublevel is described by a text of sublevel_text_width
    // characters (0: the package has no such file).
    int sublevel_divisor;
    int sublevel_text_width;

    // Name field of an operator line: descriptor plus the six-character code slot and one column.
    int name_field_width() const { return descriptor_width + 7; }
};

const Profile& profile(Package p);

}  // namespace vorn
