// What the two normal-equation programs of the D2h package (line positions, line intensities) read
// alike: a record file counted record by record for the messages, the scratch copy of the lower levels
// of an intra-polyad run, the names of the energy-derivative files, the fit codes of a parameter control
// file, the largest sublevel percentages of a level and the theoretical precision of a position.
//
//     vorn::fenrik::NqSource upper;  upper.name = vorn::fenrik::ed_name(token);  upper.in.open(upper.name);
//     std::vector<vorn::param::ListedOp> ops = vorn::fenrik::read_fit_codes(pcf, name, nbop, hooks);
//     vorn::fenrik::largest_percentages(icent, nsv, mix, top);   // top.percent[0], top.sublevel[0]
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/garray.hpp"
#include "common/param/normal_eq.hpp"

namespace vorn::fenrik {

// A record file read record by record, its records counted for the messages.
struct NqSource {
    fio::RecordReader in;
    std::string name;  // trimmed
    long record = 0;
    bool next(fio::Record& r) {
        if (!in.next(r)) return false;
        ++record;
        return true;
    }
    void backspace() {
        if (record > 0) {
            in.backspace();
            --record;
        }
    }
    void rewind() {
        in.rewind();
        record = 0;
    }
};

// Removes the scratch copy of the lower levels when the run ends, on a stop too.
struct NqScratch {
    std::string path;
    NqScratch() = default;
    NqScratch(const NqScratch&) = delete;
    NqScratch& operator=(const NqScratch&) = delete;
    ~NqScratch();
    // A fresh name in the temporary directory for `program`'s copy.
    void name(const std::string& program);
};

// "ED_" + the token without its blanks + "_".
std::string ed_name(const std::string& token);

// What reading the fit codes needs of its program: its read error (file, line) and its message for a
// fit code above 1 followed by a dependency line (the operator's first 61 characters, trimmed).
struct FitCodeHooks {
    std::function<void(long line)> read_error;
    std::function<void()> end_of_file;
    std::function<void(const std::string& head)> bad_dependency;
};

// The nbop operator lines of a parameter control file positioned after its count line: each fit code
// from column 60 (blank: 0); a line holding "*" after an operator line is its dependency line, making a
// code 0 or 1 the code 5 of a dependent operator; any other line is given back.
std::vector<param::ListedOp> read_fit_codes(fio::TextReader& pcf, std::int32_t nbop, const FitCodeHooks& hooks);

// The mix largest sublevel percentages of a level (icent(1..nsv)), largest first; among equal
// percentages the higher sublevel number, and a sublevel of 0 % can be chosen.
struct TopSublevels {
    std::vector<std::int32_t> percent, sublevel;
};
void largest_percentages(const GArray<std::int32_t, 1>& icent, std::int32_t nsv, std::int32_t mix, TopSublevels& top);

// p J^e, p when e = 0.
double theoretical_precision(double p, std::int32_t e, std::int32_t j);

}  // namespace vorn::fenrik
