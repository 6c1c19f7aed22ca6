// Shared pieces of the tests that hold the model files of the model-writing programs to their bytes
// whatever the coupling-coefficient tables do: the control lines of one vibrational level, and a program
// run that returns the model file written.
//
//     class ModelIdentity : public vorn::test::ModelIdentityRun {
//     protected:
//         ModelIdentity() : ModelIdentityRun("enform") {}
//     };
//     EXPECT_EQ(model(control_text, "MH_P1_D20", "enform_tables_off"), want);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_run.hpp"

namespace vorn::test {

// Six lines v1..v6 of one level.
inline std::string level(const std::vector<int>& v) {
    std::string t;
    for (int q : v) t += std::to_string(q) + "\n";
    return t;
}

// Runs of one model-writing program, standard error kept.
class ModelIdentityRun : public ProgramRun {
protected:
    explicit ModelIdentityRun(std::string program) : program_(std::move(program)) { stderr_mode_ = Stderr::kept; }
    // The control file written, the program run (or one of its builds with the tables switched off or
    // reporting their sizes, with env in its environment); the text of the model file `name`.
    std::string model(const std::string& control_text, const std::string& name, const std::string& program = "",
                      const std::string& env = "") {
        control(control_text);
        EXPECT_EQ(run(program.empty() ? program_ : program, env), 0) << out_ << err_;
        return get(name);
    }

private:
    std::string program_;
};

}  // namespace vorn::test
