// A record file read by a transition program under the program's stop: eigenvector files, matrix-element
// files, and the scratch copy that stands for the lower eigenvector file when the two polyads are the
// same (held in memory: the copied records, read back from the first).
//
//     vorn::transition::RecordInput up(run.stopper());
//     if (!up.file.open("VP_P2_")) ...
//     up.shown = "VP_P2_";
//     fio::Record rec = up.record(" !!! UPPER LEVEL FILE => UNEXPECTED EOF");   // the end stops the run
//     const std::int32_t nsv = up.fields([&] { return rec.i32(); });          // so does a short record
//
// A broken frame or a record too short for what is read from it stops the run with
// " !!! ERROR READING <file> : RECORD TOO SHORT".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/records.hpp"
#include "common/frame/stop.hpp"

namespace vorn::transition {

class RecordInput {
public:
    explicit RecordInput(const Stop& stop) : stop_(&stop) {}

    fio::RecordReader file;
    std::vector<fio::Record> memory;  // the scratch copy, when it stands for the file
    bool in_memory = false;
    std::string shown;                // the name in messages

    // The next record; false at the end of the file.
    bool next(fio::Record& rec) {
        if (!in_memory) return stop_->reading(shown, [&] { return file.next(rec); });
        if (pos_ >= memory.size()) return false;
        rec = memory[pos_++];
        return true;
    }
    // The next record; the end of the file stops the run with the message `eof`.
    fio::Record record(std::string_view eof) {
        fio::Record rec;
        if (!next(rec)) (*stop_)({eof});
        return rec;
    }
    void skip(std::int64_t n, std::string_view eof) {
        for (std::int64_t k = 0; k < n; ++k) record(eof);
    }
    // The fields of a record read by f; a record too short for them stops the run.
    template <class F>
    auto fields(F f) {
        return stop_->reading(shown, f);
    }
    void rewind() {
        if (in_memory)
            pos_ = 0;
        else
            file.rewind();
    }
    void backspace() {
        if (!in_memory)
            file.backspace();
        else if (pos_ > 0)
            --pos_;
    }
    [[noreturn]] void short_record() const { stop_->short_record(shown); }

private:
    const Stop* stop_;
    std::size_t pos_ = 0;
};

}  // namespace vorn::transition
