// The basis-function file FN_<polyad>_: writer and reader.
//
// A sequential unformatted file. Its head copies the head of the polyad's Hamiltonian model file (three
// header lines, the title line cut to 40 characters, the polyad and level lines, the sublevel count with
// the rest of its line, the line after it, and the sublevel lines); then, for every J up to the J limit
// and every symmetry block C, one header record (J, C, N(N+1)/2, N) and, when N > 0, one record with the
// codes of the N basis functions (NVCOD, NRCOD, NRVCOD each).
//
// The widths and the form of J and of the block headers are settings, so that readers built for other
// packages read the same plan with their own settings:
//
//     vorn::model::FnWriter w(vorn::model::FnSettings::brunzel());
//     w.open("FN_P0_");  w.head(head);  w.block(block) ...
//     vorn::model::FnFile f;  std::string err;
//     vorn::model::read_fn("FN_P0_", vorn::model::FnSettings::brunzel(), f, err);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/frame/profile.hpp"

namespace vorn::model {

struct FnSettings {
    int header_width = 140;    // width of the copied model-file lines
    int title_width = 40;      // the title line is cut to this width
    int sublevel_width = 122;  // width of the copied sublevel lines
    bool j_real = true;        // J as an 8-byte real (half-integer J) or a 4-byte integer
    int codes = 3;             // codes per basis function: NVCOD, NRCOD[, NRVCOD]
    bool parity = false;       // block header with a parity index: J, C, P, N(N+1)/2, N (all integers)

    // The layout this package writes: 140-character lines, 122-character sublevels, real J, three codes.
    static FnSettings brunzel() { return FnSettings{}; }
    // A reader's settings from a package profile: header width and type of J from the profile, two codes
    // for Tolvan and Fenrik, a parity index in the block header for Fenrik; the sublevel width is the package's.
    static FnSettings for_package(Package p, int sublevel_width);
};

// The copied head of the model file.
struct FnHead {
    std::array<std::string, 3> header;   // model-file lines 1-3
    std::string title;                   // model-file line 4
    std::vector<std::string> lines;      // model-file lines 5 .. NLEV+8
    std::int32_t nsv = 0;                // sublevel count
    std::string count_text;              // the rest of the count line
    std::string after_count;             // the line after it
    std::vector<std::string> sublevels;  // the NSV sublevel lines
};

// One (J, C) block.
struct FnBlock {
    double j = 0.0;          // J (an integer value when the settings hold J as an integer)
    std::int32_t c = 0;      // symmetry block
    std::int32_t p = 0;      // parity index (headers with a parity only)
    std::int32_t nelma = 0;  // N(N+1)/2
    std::int32_t n = 0;      // number of basis functions
    std::vector<std::array<std::int32_t, 3>> codes;  // NVCOD, NRCOD, NRVCOD (third 0 with two codes)
};

struct FnFile {
    FnHead head;
    std::vector<FnBlock> blocks;
};

class FnWriter {
public:
    explicit FnWriter(FnSettings s) : s_(s) {}
    bool open(const std::string& path) { return w_.open(path); }
    void close() { w_.close(); }
    void head(const FnHead& h);
    // Header record, and the code record when n > 0 (codes.size() must equal n).
    void block(const FnBlock& b);

private:
    FnSettings s_;
    fio::RecordWriter w_;
};

// Reads the whole file. false with a message in `error` when it is missing or does not follow the plan
// (a short record, a block count that disagrees with its code record, a negative count).
bool read_fn(const std::string& path, const FnSettings& s, FnFile& out, std::string& error);

}  // namespace vorn::model
