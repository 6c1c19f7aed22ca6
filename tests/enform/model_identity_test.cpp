// The Hamiltonian model files keep their bytes whatever the coupling-coefficient tables do: the worked
// example and polyad P2 (P0 the ground level, P1 v4 = 1 and v6 = 1, P2 v4 = 2 and v4 = v6 = 1) at
// orders 2, 4 and 6 against the files written before the tables existed (committed where small, by
// fingerprint otherwise), and the worked example again with the tables switched off.
#include <string>
#include <vector>

#include "tests/support/fingerprint.hpp"
#include "tests/support/model_identity.hpp"

namespace vorn::test {
namespace {

const std::string kGround = level({0, 0, 0, 0, 0, 0});

std::string example_control() { return "EXAMPLE: GROUND AND NU4\nP1\nN01\nD2\n" + kGround + "N01\nD0\n" + level({0, 0, 0, 1, 0, 0}); }

std::string p2_control(int d) {
    const std::string o = "D" + std::to_string(d) + "\n";
    return "P2 BENCH\nP2\nN01\n" + o + kGround + "N02\n" + o + level({0, 0, 0, 1, 0, 0}) + level({0, 0, 0, 0, 0, 1}) +
           "N02\n" + o + level({0, 0, 0, 2, 0, 0}) + level({0, 0, 0, 1, 0, 1});
}

class ModelIdentity : public ModelIdentityRun {
protected:
    ModelIdentity() : ModelIdentityRun("enform") {}
};

TEST_F(ModelIdentity, WorkedExampleWithAndWithoutTables) {
    const std::string want = data_text("MH_P1_D20");
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(model(example_control(), "MH_P1_D20"), want);
    EXPECT_EQ(err_, "");
    EXPECT_EQ(model(example_control(), "MH_P1_D20", "enform_tables_off"), want);
    EXPECT_EQ(err_, "");
    // The benchmark's report: one line per table on standard error, the model file unchanged.
    EXPECT_EQ(model(example_control(), "MH_P1_D20", "enform_tables_stats"), want);
    EXPECT_NE(err_.find("coupling table troik_ "), std::string::npos) << err_;
    EXPECT_NE(err_.find("coupling table nf9k_ "), std::string::npos) << err_;
    // The program itself reads no environment: the old switch's variable changes nothing.
    EXPECT_EQ(model(example_control(), "MH_P1_D20", "enform", "VORN_COUPLING_TABLES=stats"), want);
    EXPECT_EQ(err_, "");
}

TEST_F(ModelIdentity, P2OrderTwo) { EXPECT_EQ(model(p2_control(2), "MH_P2_D222"), data_text("MH_P2_D222")); }

TEST_F(ModelIdentity, P2OrdersFourAndSix) {
    EXPECT_EQ(fingerprint(model(p2_control(4), "MH_P2_D444")), (Fingerprint{247236, 0xbad8bfae7e117f4cULL}));
    EXPECT_EQ(fingerprint(model(p2_control(6), "MH_P2_D666")), (Fingerprint{552466, 0x707cafb4a0fba7e0ULL}));
}

}  // namespace
}  // namespace vorn::test
