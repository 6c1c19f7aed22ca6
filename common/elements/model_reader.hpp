// The model text file of an element program, read a line at a time with edit-descriptor formats. The
// end of the file stops the run with the program's end-of-file line; a field that does not read, with
// the read error naming the file and the line.
//
//     elements::ModelReader model{run};                   // or {run, " !!! UNEXPECTED EOF IN ..."}
//     if (!model.open(name)) run.stop({" !!! ERROR OPENING " + name});
//     model.read("(/,                   I4,/)", count);
//     const std::string text = model.line(112);          // one line as text of 112 characters
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"

namespace vorn::elements {

class ModelReader {
public:
    // eof: the stop line at the end of the file; empty for " !!! UNEXPECTED EOF IN <name>".
    explicit ModelReader(RunFrame& run, std::string eof = {}) : run_(run), eof_(std::move(eof)) {}

    bool open(const std::string& name) {
        name_ = name;
        return file_.open(name);
    }
    void close() { file_.close(); }
    const std::string& name() const { return name_; }
    long line_number() const { return file_.line_number(); }
    fio::TextReader& file() { return file_; }

    template <class... T>
    void read(std::string_view fmt, T&... t) {
        const fio::ReadStatus st = fio::read(file_, fmt, t...);
        if (st == fio::ReadStatus::End) run_.stop({eof_.empty() ? " !!! UNEXPECTED EOF IN " + name_ : eof_});
        if (st == fio::ReadStatus::Error) run_.stop_read_error(name_, file_.line_number());
    }
    // The next line as a text of `width` characters.
    std::string line(int width) {
        std::string s(static_cast<std::size_t>(width), ' ');
        read("(A)", s);
        return s;
    }

private:
    RunFrame& run_;
    std::string eof_;
    std::string name_;
    fio::TextReader file_;
};

}  // namespace vorn::elements
