// Package constants of the seven packages.
#include <gtest/gtest.h>

#include "common/frame/profile.hpp"

namespace vorn {
namespace {

// One row per package: each field of its profile is checked against the row, so a new package or a
// changed width means editing its row here.
TEST(Profile, WidthsAndKindOfJ) {
    struct Row {
        Package p;
        const char* name;
        int header, descriptor, name_field;
        bool half_j;
        int divisor, sublevel_text;
    };
    // In every row name_field is descriptor plus 7 (Kalt: 34 + 7 = 41), so the two columns change
    // together; only Brunzel takes half-integer J.
    const Row rows[] = {
        {Package::Kalt, "Kalt", 112, 34, 41, false, 0, 0},
        {Package::Merl, "Merl", 112, 42, 49, false, 0, 0},
        {Package::Pyxane, "Pyxane", 112, 47, 54, false, 10, 80},
        {Package::Brunzel, "Brunzel", 140, 78, 85, true, 1000000, 122},
        {Package::Tolvan, "Tolvan", 112, 48, 55, false, 1000, 100},
        {Package::Fenrik, "Fenrik", 140, 54, 61, false, 100, 99},
        {Package::Dawmer, "Dawmer", 112, 40, 47, false, 0, 0},
    };
    for (const Row& r : rows) {
        const Profile& p = profile(r.p);
        EXPECT_EQ(p.package, r.p);
        EXPECT_EQ(p.name, r.name);
        // The package name streamed after each check tells which row a failure comes from.
        EXPECT_EQ(p.header_width, r.header) << r.name;
        EXPECT_EQ(p.descriptor_width, r.descriptor) << r.name;
        EXPECT_EQ(p.name_field_width(), r.name_field) << r.name;
        EXPECT_EQ(p.half_integer_j, r.half_j) << r.name;
        EXPECT_EQ(p.sublevel_divisor, r.divisor) << r.name;
        EXPECT_EQ(p.sublevel_text_width, r.sublevel_text) << r.name;
    }
}

}  // namespace
}  // namespace vorn
