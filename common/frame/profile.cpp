#include "common/frame/profile.hpp"

namespace vorn {

namespace {
// clang-format off
constexpr Profile kProfiles[] = {
    //                           head desc half-J modes sublevel divisor, text width
    {Package::Kalt,    "Kalt",    112, 34, false, 4,    0,       0},
    {Package::Merl,    "Merl",    112, 42, false, 0,    0,       0},
    {Package::Pyxane,  "Pyxane",  112, 47, false, 6,    10,      80},
    {Package::Brunzel, "Brunzel", 140, 78, true,  0,    1000000, 122},
    {Package::Tolvan,  "Tolvan",  112, 48, false, 0,    1000,    100},
    {Package::Fenrik,  "Fenrik",  140, 54, false, 0,    100,     99},
    {Package::Dawmer,  "Dawmer",  112, 40, false, 0,    0,       0},
};
// clang-format on
}  // namespace

const Profile& profile(Package p) { return kProfiles[static_cast<int>(p)]; }

}  // namespace vorn
