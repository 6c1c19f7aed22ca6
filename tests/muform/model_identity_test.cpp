// The dipole model files keep their bytes whatever the coupling-coefficient tables do: the worked
// example and the P2 over P1 system (P0 the ground level, P1 v4 = 1 and v6 = 1, P2 v4 = 2 and
// v4 = v6 = 1) at orders 22, 44 and 66 against the files written before the tables existed (committed
// where small, by fingerprint otherwise), and the worked example again with the tables switched off.
#include <string>
#include <vector>

#include "tests/support/fingerprint.hpp"
#include "tests/support/model_identity.hpp"

namespace vorn::test {
namespace {

const std::string kGround = level({0, 0, 0, 0, 0, 0});
const std::string kP0 = "N01\n" + kGround;
const std::string kP1 = "N02\n" + level({0, 0, 0, 1, 0, 0}) + level({0, 0, 0, 0, 0, 1});
const std::string kP2 = "N02\n" + level({0, 0, 0, 2, 0, 0}) + level({0, 0, 0, 1, 0, 1});

std::string example_control() {
    return "NU4 FUNDAMENTAL BAND\nP1\n" + kP0 + "N01\n" + level({0, 0, 0, 1, 0, 0}) + "P0\n" + kP0 + "D2\n";
}

std::string p2_control(int d) {
    return "P2 DIPOLE BENCH\nP2\n" + kP0 + kP1 + kP2 + "P1\n" + kP0 + kP1 + "D" + std::to_string(d) +
           std::to_string(d) + "\n";
}

class DipoleIdentity : public ModelIdentityRun {
protected:
    DipoleIdentity() : ModelIdentityRun("muform") {}
};

TEST_F(DipoleIdentity, WorkedExampleWithAndWithoutTables) {
    const std::string want = data_text("MD_P1mP0_D2");
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(model(example_control(), "MD_P1mP0_D2"), want);
    EXPECT_EQ(err_, "");
    EXPECT_EQ(model(example_control(), "MD_P1mP0_D2", "muform_tables_off"), want);
    EXPECT_EQ(err_, "");
    EXPECT_EQ(model(example_control(), "MD_P1mP0_D2", "muform_tables_stats"), want);
    EXPECT_NE(err_.find("coupling table "), std::string::npos) << err_;
}

TEST_F(DipoleIdentity, P2OverP1OrderTwo) {
    EXPECT_EQ(model(p2_control(2), "MD_P2mP1_D22"), data_text("MD_P2mP1_D22"));
}

TEST_F(DipoleIdentity, P2OverP1OrdersFourAndSix) {
    EXPECT_EQ(fingerprint(model(p2_control(4), "MD_P2mP1_D44")), (Fingerprint{272784, 0xd341e7e32eab5db7ULL}));
    EXPECT_EQ(fingerprint(model(p2_control(6), "MD_P2mP1_D66")), (Fingerprint{793398, 0x9e7fce4155c36794ULL}));
}

}  // namespace
}  // namespace vorn::test
