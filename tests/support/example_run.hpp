// The fixture of one row of a table of program runs on the worked example's inputs: files copied from
// examples/, the programs of the chain that write the inputs of the program under test (each of which
// must end normally), and the edits that damage one input: a line of a text file, a value or a record of
// a record file. Set up when made and torn down when it goes, as every RowRun.
//
//     struct Work : ExampleRun { /* the row's own input edits */ };
//     Work w;
//     w.example("lns", {"EN_P1_", "EN_P0_", "TR_P1mP0_D10_"});
//     w.prepare("lns", "lns/control");                 // trans.t for bandc
//     stark_chain(w);                                  // what bandsz reads
//     w.control_line(5, "0");                          // a temperature of zero
//     w.set_real("trans.t", 24, 24, -1.0e6);           // a lower energy of record 24
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_run.hpp"
#include "tests/support/record_plan.hpp"

namespace vorn::test {

class ExampleRun : public RowRun<> {
public:
    static std::filesystem::path examples() { return std::filesystem::path(VORN_SOURCE_DIR) / "examples"; }

    // Files of an example directory, under their own names (or under `as`).
    void example(const std::string& sub, const std::vector<std::string>& names) {
        for (const std::string& n : names)
            std::filesystem::copy_file(examples() / sub / n, dir_ / n,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    void example_as(const std::string& file, const std::string& as) {
        std::filesystem::copy_file(examples() / file, dir_ / as, std::filesystem::copy_options::overwrite_existing);
    }
    // A program of the chain that writes an input of the program under test, on the control file of
    // examples/<control_from> (or on the control file already in place); it must end normally.
    void prepare(const std::string& program, const std::string& control_from = "") {
        if (!control_from.empty()) example_as(control_from, "control");
        ASSERT_EQ(run(program), 0) << program << "\n" << out_;
    }

    // Control line n (from 1) replaced by `text`.
    void control_line(std::size_t n, const std::string& text) { edit_line("control", n, text); }

    // The 4-byte integer at byte `offset` of record `rec` (from 1) of a record file set to v.
    void set_int(const std::string& file, std::size_t rec, std::size_t offset, std::int32_t v) {
        RecordPlan r = read_plan(dir_ / file);
        set_i32(r, rec, offset, v);
        write_records(dir_ / file, r);
    }
    // The 8-byte real at byte `offset` of record `rec` (from 1) of a record file set to v.
    void set_real(const std::string& file, std::size_t rec, std::size_t offset, double v) {
        RecordPlan r = read_plan(dir_ / file);
        set_f64(r, rec, offset, v);
        write_records(dir_ / file, r);
    }
    // Records a and b (from 1) of a record file in each other's place.
    void swap_records(const std::string& file, std::size_t a, std::size_t b) {
        RecordPlan r = read_plan(dir_ / file);
        std::swap(r.at(a - 1), r.at(b - 1));
        write_records(dir_ / file, r);
    }
    // Record a (from 1) of a record file written twice.
    void duplicate_record(const std::string& file, std::size_t a) {
        RecordPlan r = read_plan(dir_ / file);
        r.insert(r.begin() + static_cast<std::ptrdiff_t>(a - 1), r.at(a - 1));
        write_records(dir_ / file, r);
    }
};

// The Stark chain muelems -> fzelem -> fzd (both polyads) of examples/bandsz: writes the field dipole
// and field eigenvector files that bandsz reads (bandsz's own control is not yet in place).
inline void stark_chain(ExampleRun& w) {
    w.example("muelems", {"MD_P1mP0_D1", "FN_P1_", "FN_P0_"});
    w.example("bandsz", {"Pa_P1mP0", "Pa_P1", "Pa_P0", "PO_P1mP1_D2_", "PO_P0mP0_D2_", "ME_P1_", "ME_P0_"});
    for (const char* step : {"muelems", "fzelem_P1", "fzd_P1", "fzelem_P0", "fzd_P0"}) {
        const std::string s = step;
        w.prepare(s.substr(0, s.find('_')), "bandsz/control_" + s);
    }
}

}  // namespace vorn::test
