// The matrix-element files keep their bytes whatever the coefficient tables do: enelem and its builds
// with the tables switched off (every G and 3j coefficient computed afresh) and reporting their sizes
// write the same HA_ file, on the worked example and on a model of three sublevels (A1, E, B1) with
// scalar operators and cubic tensors of rank 4 and 6 (species A1, E, F2) at several JMAX; the larger files are also held to
// their fingerprints from before the tables existed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fingerprint.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/tolvan_basis.hpp"
#include "tests/support/tolvan_mh.hpp"

namespace vorn::test {
namespace {

constexpr const char* kStamp = "tables identity run              ";

class EnelemTables : public ProgramRun {
protected:
    EnelemTables() { stderr_mode_ = Stderr::kept; }

    // Model MH_P0_D0 of the three sublevels and the operators, basis FN_P0_ and control for J = 0..jmax.
    void setup(const std::vector<int>& icodr, int jmax) {
        TolvanModel mdl;
        mdl.nsv_lines = {"     sublevel A1", "     sublevel E", "     sublevel B1"};
        mdl.vib.push_back({{1, 1, 1.0}, {2, 2, 0.5}, {3, 3, -0.25}, {1, 2, 0.125}, {3, 2, 0.75}});
        for (int c : icodr) mdl.ops.push_back({c, 1100});
        write_tolvan_mh(dir_ / "MH_P0_D0", mdl);
        write_tolvan_fn(dir_ / "FN_P0_", kSublevels, static_cast<int>(mdl.levels.size()), jmax);
        control(std::string(kStamp) + "\nP0\nN01\nD0\n" + std::to_string(jmax) + "\n");
    }

    // The HA_ file written by one build of enelem.
    std::string ha(const std::string& program) {
        EXPECT_EQ(run(program), 0) << program << out_ << err_;
        return get("HA_P0_D0_");
    }

    static inline const std::vector<TolvanSublevel> kSublevels = {{0, 0, 1}, {0, 1, 5}, {1, 0, 3}};
};

const std::vector<int> kOperators = {101, 20101, 40101, 44101, 44301, 44303, 66101, 66111, 64504};

TEST_F(EnelemTables, SameFileWithAndWithoutTablesAtSeveralJmax) {
    for (int jmax : {0, 3, 10, 16}) {
        SCOPED_TRACE(jmax);
        setup(kOperators, jmax);
        const std::string on = ha("enelem");
        EXPECT_EQ(err_, "");
        ASSERT_FALSE(on.empty());
        EXPECT_EQ(ha("enelem_tables_off"), on);
        EXPECT_EQ(err_, "");
    }
}

TEST_F(EnelemTables, FilesOfBeforeTheTables) {
    // Fingerprints of the files that enelem wrote before it kept its coefficients in tables.
    struct Case {
        int jmax;
        Fingerprint before;
    };
    const Case cases[] = {
        {10, {74671, 0x3fb7bf695f086de0ULL}},
        {20, {270783, 0xf168900c4338e843ULL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jmax);
        setup(kOperators, c.jmax);
        EXPECT_EQ(fingerprint(ha("enelem")), c.before);
    }
}

TEST_F(EnelemTables, StatsBuildReportsItsTablesAndWritesTheSameFile) {
    setup(kOperators, 12);
    const std::string on = ha("enelem");
    EXPECT_EQ(ha("enelem_tables_stats"), on);
    EXPECT_NE(err_.find("coupling table gjcms_ "), std::string::npos) << err_;
    EXPECT_NE(err_.find("coupling table troij_ "), std::string::npos) << err_;
}

TEST_F(EnelemTables, WorkedExampleWithAndWithoutTables) {
    for (const char* name : {"control", "MH_P0_D0", "FN_P0_"})
        fs::copy_file(fs::path(VORN_SOURCE_DIR) / "examples/enelem" / name, dir_ / name,
                      fs::copy_options::overwrite_existing);
    const std::string on = ha("enelem");
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(ha("enelem_tables_off"), on);
}

}  // namespace
}  // namespace vorn::test
