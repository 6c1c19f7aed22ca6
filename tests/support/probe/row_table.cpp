// row_table_probe: one table of four rows, each prepared through `prepared`. The preparation of row 2
// fails an assertion inside a helper, that of row 3 throws; every row that runs prints "ran <row>".
// Exits 1 (the failures of rows 2 and 3).
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

struct Inputs {
    bool in_place = true;
};

// A helper of the kind the row preparations call: an assertion that returns from the helper only.
void check_in_place(const Inputs& in) { ASSERT_TRUE(in.in_place) << "the damaged input is in place"; }

struct Row {
    std::string what;
    std::function<void(Inputs&)> setup;
};

TEST(RowTable, EveryRow) {
    const std::vector<Row> rows = {
        {"row 1", [](Inputs& in) { check_in_place(in); }},
        {"row 2", [](Inputs& in) {
             in.in_place = false;
             check_in_place(in);
         }},
        {"row 3", [](Inputs&) { throw std::runtime_error("cannot read FN_P0_"); }},
        {"row 4", [](Inputs& in) { check_in_place(in); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Inputs in;
        if (!prepared(row.what, in, row.setup)) continue;
        std::cout << "ran " << row.what << std::endl;
    }
}

}  // namespace
}  // namespace vorn::test
