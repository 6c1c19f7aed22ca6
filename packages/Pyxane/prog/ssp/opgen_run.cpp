#include "packages/Pyxane/prog/ssp/opgen_run.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/names/file_names.hpp"
#include "common/param/param_file.hpp"

namespace vorn::opgen {

namespace {

using fio::ReadStatus;
using fio::trim;

using namespace param::op_messages;
constexpr std::string_view kOpenOutput = " !!! ERROR OPENING FINAL PARAMETER FILE";
constexpr std::string_view kWriteOutput = " !!! ERROR WRITING FINAL PARAMETER FILE";
constexpr std::string_view kKind = " !!! NEITHER dip NOR pol";

// The operator list of a model file: its count and one descriptor per operator.
struct Operators {
    std::int32_t count = 0;
    std::vector<std::string> descriptors;
};

// From the current position: the count line, one line read past, then the operator lines.
ReadStatus read_operators(fio::TextReader& in, const param::OpColumns& cols, Operators& ops) {
    if (auto st = param::operator_count(in, ops.count); st != ReadStatus::Ok) return st;
    if (auto st = param::skip_lines(in, 1); st != ReadStatus::Ok) return st;
    ops.descriptors.resize(static_cast<std::size_t>(ops.count));
    for (std::string& d : ops.descriptors)
        if (auto st = param::operator_descriptor(in, cols, d); st != ReadStatus::Ok) return st;
    return ReadStatus::Ok;
}

void write_operators(fio::TextWriter& out, const param::OpColumns& cols, const Operators& ops) {
    for (const std::string& d : ops.descriptors) fio::write(out, "(A)", param::fresh_op_line(cols.lay, d));
}

// Header line 5 (or 12 of the T part): the count, then columns 5-112 of the skeleton line.
void write_count_line(fio::TextWriter& out, std::int32_t count, const std::string& skeleton_line) {
    fio::write(out, "(I4,A)", count, trim(skeleton_line.substr(4)));
}

}  // namespace

int run(const param::OpColumns& cols) {
    RunFrame frame("OPGEN");
    const param::OpControl c = param::read_op_control(frame);

    // The lower polyad of a transition: its mode maxima, from its model file named with the order
    // label cut to that polyad.
    std::vector<int> lower_vmax;
    std::vector<std::string> inputs;  // the output may replace none of them
    if (c.transition) {
        const std::string name = names::hamiltonian_model(c.lower, param::cut_order(c.order, c.lower_number));
        inputs.push_back(name);
        frame.input_file(name);
        fio::TextReader in;
        if (!in.open(name)) frame.stop({kOpenH});
        if (param::level_maxima(in, cols, lower_vmax) != ReadStatus::Ok) frame.stop({kReadH});
    }

    // The polyad: mode maxima and operators.
    std::vector<int> vmax;
    Operators h;
    {
        const std::string name = names::hamiltonian_model(c.polyad, c.order);
        inputs.push_back(name);
        frame.input_file(name);
        fio::TextReader in;
        if (!in.open(name)) frame.stop({kOpenH});
        if (param::level_maxima(in, cols, vmax) != ReadStatus::Ok || read_operators(in, cols, h) != ReadStatus::Ok)
            frame.stop({kReadH});
    }

    // The skeleton: lines 1-7 for the H part, 8-14 for the T part.
    param::Skeleton sk;
    {
        const std::string name = param::op_skeleton_path(c.skeleton_dir);
        inputs.push_back(name);
        frame.input_file(name);
        fio::TextReader in;
        if (!in.open(name)) frame.stop({kOpenSkeleton});
        if (param::read_skeleton(in, sk, c.transition ? 14 : 7) != ReadStatus::Ok) frame.stop({kReadSkeleton});
    }

    // The transition-moment model, read whole before the parameter file is created; its name is
    // printed again where the run uses it, after the H part.
    Operators t;
    std::string moment_name;
    std::optional<param::SchemeLower> lower;
    if (c.transition) {
        const std::string kind = param::kind3(c);
        if (kind != "dip" && kind != "pol") frame.stop({kKind});
        moment_name = names::moment_model(kind == "dip" ? names::Operator::dipole : names::Operator::polarizability,
                                           c.polyad, c.lower, c.moment_order);
        inputs.push_back(moment_name);
        fio::TextReader in;
        if (!in.open(moment_name)) {
            frame.input_file(moment_name);
            frame.stop({kOpenT});
        }
        if (read_operators(in, cols, t) != ReadStatus::Ok) {
            frame.input_file(moment_name);
            frame.stop({kReadT});
        }
        lower = param::SchemeLower{c.lower, c.lower_number, lower_vmax, c.moment_order, kind};
    }

    const std::string out_name(trim(c.file));
    frame.output_file(out_name);
    frame.check_output_name(out_name, inputs);
    fio::TextWriter out;
    if (!out.open(out_name)) frame.stop({kOpenOutput});

    // H part.
    fio::write(out, "(A)", trim(sk.line[0]));
    fio::write(out, "(A)", trim(sk.line[1]));
    fio::write(out, "(A)", param::scheme_line(c.polyad, c.order, vmax, lower));  // full width
    fio::write(out, "(A)", trim(sk.line[3]));
    write_count_line(out, h.count, sk.line[4]);
    fio::write(out, "(A)", trim(sk.line[5]));
    std::string heading = sk.line[6];
    heading.replace(0, static_cast<std::size_t>(mod_com_fdate::kFdateLength), mod_com_fdate::FDATE);
    fio::write(out, "(A)", trim(heading));
    write_operators(out, cols, h);

    // T part.
    if (c.transition) {
        frame.input_file(moment_name);
        for (int i = 7; i <= 10; ++i) fio::write(out, "(A)", trim(sk.line[static_cast<std::size_t>(i)]));
        write_count_line(out, t.count, sk.line[11]);
        fio::write(out, "(A)", trim(sk.line[12]));
        fio::write(out, "(A)", trim(sk.line[13]));
        write_operators(out, cols, t);
    }
    if (!out.flush_ok()) frame.stop({kWriteOutput});
    out.close();
    return frame.finish();
}

}  // namespace vorn::opgen
