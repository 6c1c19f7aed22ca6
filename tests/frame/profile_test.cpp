// Package constants of the seven packages.
#include <gtest/gtest.h>

#include "common/frame/profile.hpp"

namespace vorn {
namespace {

TEST(Profile, WidthsAndKindOfJ) {
    struct Row {
        Package p;
        const char* name;
        int header, descriptor, name_field;
        bool half_j;
    };
    const Row rows[] = {
        {Package::Kalt, "Kalt", 112, 34, 41, false},       {Package::Merl, "Merl", 112, 42, 49, false},
        {Package::Pyxane, "Pyxane", 112, 47, 54, false},   {Package::Brunzel, "Brunzel", 140, 78, 85, true},
        {Package::Tolvan, "Tolvan", 112, 48, 55, false},   {Package::Fenrik, "Fenrik", 140, 54, 61, false},
        {Package::Dawmer, "Dawmer", 112, 40, 47, false},
    };
    for (const Row& r : rows) {
        const Profile& p = profile(r.p);
        EXPECT_EQ(p.package, r.p);
        EXPECT_EQ(p.name, r.name);
        EXPECT_EQ(p.header_width, r.header) << r.name;
        EXPECT_EQ(p.descriptor_width, r.descriptor) << r.name;
        EXPECT_EQ(p.name_field_width(), r.name_field) << r.name;
        EXPECT_EQ(p.half_integer_j, r.half_j) << r.name;
    }
}

}  // namespace
}  // namespace vorn
