// The dump tool, run as a program on the gfortran fixture; the expected texts were written by
// fixture_writer.f90 with the same edit descriptors.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/program_run.hpp"
#include "tests/support/scratch.hpp"

namespace {

const std::string dir = VORN_TEST_DIR;
const std::string fdump = std::string(VORN_BIN_DIR) + "/fdump";

struct ToolRun {
    std::string out;
    int status;
};

// Runs fdump with the arguments; standard error goes to err_file when given.
ToolRun run(const std::string& args, const std::string& err_file = "/dev/null") {
    const std::string cmd = "'" + fdump + "' " + args + " 2>'" + err_file + "'";
    ToolRun r{"", -1};
    std::FILE* p = popen(vorn::test::killed_after(cmd).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = vorn::test::exit_status(st);
    return r;
}

TEST(Fdump, PrintsTheGfortranFixture) {
    struct Case {
        std::string args;
        std::string expected_file;
    };
    const Case cases[] = {
        {"", "fixture_dump.txt"},
        {"--record 3 --fields d", "fixture_dump_r3.txt"},  // the last field repeats
        {"--fields i,d,a8,i --record 4", "fixture_dump_r4.txt"},
        {"--fields 1i,1d,1a8,i --record 4", "fixture_dump_r4.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = run("'" + dir + "/fixture.bin' " + c.args);
        EXPECT_EQ(r.status, 0);
        const std::string want = vorn::test::slurp(dir + "/" + c.expected_file);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(r.out, want);
    }
}

TEST(Fdump, TextsRepeatsAndLeftoverBytes) {
    const std::string f = "'" + dir + "/fixture.bin'";
    EXPECT_EQ(run(f + " --record 1 --fields a12,i").out,
              "record 1  length 16\n  a12 'FIXTURE TEST'\n  i 3\n6 records\n");
    EXPECT_EQ(run(f + " --record 1 --fields x4,2a4").out,
              "record 1  length 16\n  a4 'URE '\n  a4 'TEST'\n  a4 '....'\n6 records\n");
    // Bytes FF FF FF 7F 00 00 00 80 taken as a real: a negative subnormal, as gfortran prints it.
    EXPECT_EQ(run(f + " --record 2 --fields 2i,d").out,
              "record 2  length 20\n  i -1\n  i 0\n  d  -1.0609978949885705E-314\n  4 bytes left\n6 records\n");
    EXPECT_EQ(run(f + " --record 5 --fields i").out, "record 5  length 0\n6 records\n");
    EXPECT_EQ(run(f + " --record 6 --fields a3").out,
              "record 6  length 8\n  a3 'SHO'\n  a3 'RT '\n  2 bytes left\n6 records\n");
}

TEST(Fdump, BrokenFileAndBadUsage) {
    vorn::test::ScratchDir tmp;
    const std::string bad = tmp.path("bad.bin");
    // One good record, then a record whose two lengths differ.
    vorn::test::spill(bad, std::string("\x04\0\0\0\x2A\0\0\0\x04\0\0\0\x04\0\0\0abcd\x05\0\0\0", 24));
    const ToolRun r = run("'" + bad + "' --fields i", tmp.path("err"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "record 1  length 4\n  i 42\n");  // what came before the break is printed
    const std::string err = vorn::test::slurp(tmp.path("err"));
    EXPECT_NE(err.find("bad.bin"), std::string::npos) << err;

    EXPECT_EQ(run("'" + tmp.path("absent") + "'").status, 1);
    for (const char* args : {"", "a b", "--fields", "f --fields q", "f --fields a0", "f --fields i,,d",
                             "f --record 0", "f --record x", "f --bogus"})
        EXPECT_EQ(run(args).status, 2) << args;
    const ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--fields"), std::string::npos);
}

}  // namespace
