// Every error of lnpick and lnsort that a run can meet, in one table: the console lines exactly (a stop
// line after the control-file errors, none after the errors of the copy steps), exit status 1, and every
// file of the working directory as it was, with nothing added.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

class Errors : public ProgramRun {
protected:
    // Every file of the directory (name and bytes); a directory shows as "<dir>".
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> s;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            s[fs::relative(e.path(), dir_).string()] = e.is_directory() ? "<dir>" : slurp(e.path());
        return s;
    }
};

TEST_F(Errors, EveryErrorStopsWithItsLinesAndLeavesTheFiles) {
    const std::string line = pad(" a", 51) + "  1 A1+  1   2 A1+  1 G";
    const std::string pick_stop = " !!! LNPICK : STOP ON ERROR\n", sort_stop = " !!! LNSORT : STOP ON ERROR\n";
    struct Case {
        std::string what, program;
        std::map<std::string, std::string> files;  // "<dir>": a directory
        std::string out;
    } cases[] = {
        {"no control", "lnpick", {{"assign.t", line + "\n"}}, " !!! ERROR OPENING CONTROL FILE\n" + pick_stop},
        {"control a directory", "lnpick", {{"control", "<dir>"}}, " !!! ERROR OPENING CONTROL FILE\n" + pick_stop},
        {"empty control", "lnpick", {{"control", ""}}, " !!! INCOMPLETE CONTROL FILE\n" + pick_stop},
        {"control of 2 lines", "lnpick", {{"control", "t\nG\n"}, {"assign.t", line + "\n"}},
         " !!! INCOMPLETE CONTROL FILE\n" + pick_stop},
        {"missing file", "lnpick", {{"control", "t\nG\nnone.t\n"}}, " !!! ERROR OPENING INPUT FILE: none.t\n"},
        {"file a directory", "lnpick", {{"control", "t\nG\nsub   \n"}, {"sub", "<dir>"}},
         " !!! ERROR OPENING INPUT FILE: sub\n"},
        {"no control", "lnsort", {{"in.t", line + "\n"}}, " !!! ERROR OPENING CONTROL FILE\n" + sort_stop},
        {"empty control", "lnsort", {{"control", ""}, {"ASG_EXP", "old\n"}}, " !!! INCOMPLETE CONTROL FILE\n" + sort_stop},
        {"missing second input", "lnsort", {{"control", "t\nin.t\nnone.t\n"}, {"in.t", line + "\n"}, {"ASG_EXP", "old\n"}},
         " !!! ERROR OPENING INPUT FILE: none.t\n"},
        {"missing input, no output yet", "lnsort", {{"control", "t\nnone.t\n"}}, " !!! ERROR OPENING INPUT FILE: none.t\n"},
        {"output among the inputs", "lnsort", {{"control", "t\nin.t\nASG_EXP\n"}, {"in.t", line + "\n"}, {"ASG_EXP", "old\n"}},
         " !!! OUTPUT FILE WOULD REPLACE AN INPUT FILE : ASG_EXP\n" + sort_stop},
        {"output a directory", "lnsort", {{"control", "t\nin.t\n"}, {"in.t", line + "\n"}, {"ASG_EXP", "<dir>"}},
         " !!! ERROR WRITING OUTPUT FILE\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        for (const auto& [name, text] : c.files) {
            if (text == "<dir>")
                fs::create_directory(dir_ / name);
            else
                put(name, text);
        }
        const auto before = snapshot();
        EXPECT_EQ(run(c.program), 1) << c.program << ": " << c.what;
        EXPECT_EQ(out_, c.out) << c.program << ": " << c.what;
        EXPECT_EQ(snapshot(), before) << c.program << ": " << c.what;
    }
}

}  // namespace
}  // namespace vorn::test
