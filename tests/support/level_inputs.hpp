// Inputs and outputs of the level programs in the tests: a parameter file with given values in a
// package's widths, and record files read back whole.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/profile.hpp"
#include "common/param/param_file.hpp"

namespace vorn::test {

// A parameter file whose H part holds one operator per value (descriptor "OPERATOR <i>", standard
// deviation i/1000), and no T part.
inline param::ParamFile parameter_file(Package pkg, const std::vector<double>& values) {
    const param::Layout lay = param::Layout::of(pkg);
    param::ParamFile pf;
    pf.h.head = {"Parameters of the effective Hamiltonian", "  1.0  2.0", "P1 D0", "  1000.0",
                 " Hamiltonian operators", "Reference", "TEST STAMP                        Hmn  Code  Value"};
    pf.h.count = static_cast<int>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        param::Op op;
        op.name = fio::pad("OPERATOR " + std::to_string(i + 1), lay.descriptor_width) + "     0 ";
        op.value = values[i];
        op.sdev = static_cast<double>(i + 1) / 1000.0;
        pf.h.ops.push_back(op);
    }
    return pf;
}

inline void write_parameter_file(const std::filesystem::path& path, Package pkg, const std::vector<double>& values) {
    fio::TextWriter w;
    w.open(path.string());
    param::write_file(w, param::Layout::of(pkg), parameter_file(pkg, values));
    w.close();
}

// Every record of a sequential record file.
inline std::vector<fio::Record> read_records(const std::filesystem::path& path) {
    std::vector<fio::Record> out;
    fio::RecordReader r;
    if (!r.open(path.string())) return out;
    fio::Record rec;
    while (r.next(rec)) out.push_back(rec);
    return out;
}

}  // namespace vorn::test
