// The transition list trans.t of a cubic line-list program (bandc, bandh), read under the program's
// stops: the two parameter blocks, the constants of the first one, the sublevel lists and counts that
// follow, then one record per transition up to the end of the file.
//
// The constants come from header texts 2 and 4 of the Hamiltonian block: the five nuclear-spin
// weights of the species and the spin of the outer nuclei, then the six harmonic wavenumbers, B0 and
// D0 (list-directed).
//
//     transition::ListReader list(bare, run.stopper(), " !!! UNEXPECTED EOF IN IOPBA0");
//     if (!list.file.open("trans.t")) ...
//     const transition::ListConstants k = list.constants(112);   // the file rewound after it
//     ...
//     const std::int32_t jmax = list.integer();                  // a record after the blocks
//     fio::Record rec;
//     while (list.next(rec)) { ... list.fields([&] { return read_transition(rec); }) ... }
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fio/records.hpp"
#include "common/frame/stop.hpp"
#include "common/names/file_names.hpp"

namespace vorn::transition {

struct ListConstants {
    std::array<double, 5> spin{};  // nuclear-spin weight of each species
    double spiny = 0.0;            // spin of the outer nuclei
    std::array<double, 6> vibnu{}; // harmonic wavenumbers nu1..nu6, cm-1
    double b0 = 0.0, d0 = 0.0;     // ground-state B0 and D0, cm-1
};

class ListReader {
public:
    // bare: the stop of the program's own messages; block: the stop of the parameter-block reader, whose
    // end-of-file line is block_eof.
    ListReader(const Stop& bare, const Stop& block, std::string_view block_eof)
        : bare_(&bare), block_(&block), block_eof_(block_eof) {}

    fio::RecordReader file;

    // The next record; the end of the file stops inside the parameter blocks (in_block) with the block
    // reader's end-of-file line, after them with " !!! UNEXPECTED END OF trans.t BEFORE THE TRANSITIONS".
    fio::Record record(bool in_block);
    // The text of the next record (width characters) and the integer that opens the next record.
    std::string text(bool in_block, int width);
    std::int32_t integer();
    // Header texts 2 and 4 of the first parameter block (width characters each), then the file rewound.
    ListConstants constants(int width);
    // The next transition record; false at the end of the file.
    bool next(fio::Record& rec);

    // The fields of a record read by f; a record too short for them stops the run.
    template <class F>
    auto fields(F f) {
        return bare_->reading(names::kTransitionList, f);
    }

private:
    const Stop* bare_;
    const Stop* block_;
    std::string block_eof_;
};

}  // namespace vorn::transition
