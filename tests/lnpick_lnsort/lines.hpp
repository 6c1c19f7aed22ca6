// Assignment lines laid out in the columns that lnpick and lnsort read: the two level groups in columns
// 52-61 and 63-72, the group text from column 74.
#pragma once

#include <string>

namespace vorn::test {

// lower and upper: the ten columns of a level group ("  5 A1+  2": J, blank, symmetry, parity, rank).
// The text before column 52 carries a tag so that equal-key lines can be told apart.
inline std::string assignment_line(const std::string& tag, const std::string& lower, const std::string& upper,
                                   const std::string& group) {
    std::string head = " " + tag;
    head.resize(51, ' ');
    return head + lower + " " + upper + " " + group;
}

}  // namespace vorn::test
