#include "packages/Kalt/prog/ssp/opscan_run.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/names/file_names.hpp"
#include "common/param/param_file.hpp"

namespace vorn::opscan {

namespace {

using fio::ReadStatus;
using fio::trim;

using namespace param::op_messages;
constexpr std::string_view kOpenChecked = " !!! ERROR OPENING CHECKED PARAMETER FILE";
constexpr std::string_view kReadChecked = " !!! ERROR READING CHECKED PARAMETER FILE";
constexpr std::string_view kKind = " !!! NEITHER dip NOR pol NOR str";
constexpr std::string_view kSpin = " !!! INVALID SPIN VALUE IN PARAMETER FILE (LINE #2)";
constexpr std::string_view kScheme = " !!! INVALID SCHEME DESCRIPTORS IN PARAMETER FILE (LINE #3)";
constexpr std::string_view kFrequency = " !!! INVALID FREQUENCY VALUE IN PARAMETER FILE (LINE #4)";
constexpr std::string_view kCountH = " !!! INVALID NUMBER OF HAMILTONIAN OPERATORS IN PARAMETER FILE (LINE #5)";

// One input file with the message that reports a read error in it.
struct Input {
    fio::TextReader in;
    std::string_view read_error;
};

// The checks of one run; every failure goes through the frame's stop path.
class Scan {
public:
    Scan(RunFrame& frame, const param::OpColumns& cols) : frame_(frame), cols_(cols) {}

    void open(Input& f, const std::string& name, std::string_view open_error) {
        frame_.input_file(name);
        if (!f.in.open(name)) frame_.stop({open_error});
    }
    void ok(Input& f, ReadStatus st) {
        if (st != ReadStatus::Ok) frame_.stop({f.read_error});
    }
    void skip(Input& f, long n) { ok(f, param::skip_lines(f.in, n)); }
    std::string text(Input& f) {
        // Lines are read at the model line width, blank-padded, so a shorter line still compares
        // against a padded expected line.
        std::string line(static_cast<std::size_t>(param::kModelLineWidth), ' ');
        ok(f, fio::read(f.in, "(A)", line));
        return line;
    }
    // n numbers read list-directed from the next line of f (one line: fewer numbers is a read error).
    std::vector<double> numbers(Input& f, int n) {
        std::vector<double> v(static_cast<std::size_t>(n), 0.0);
        fio::StringSource line(text(f));
        // The numbers are read from this one line only, so numbers that spill onto the next line
        // do not count.
        ok(f, fio::read_list(line, v));
        return v;
    }

    // Line 2 or 4: one report per position whose numbers differ, each with all the numbers.
    void compare_numbers(Input& skeleton, Input& checked, int n, std::string_view message) {
        const std::vector<double> want = numbers(skeleton, n);
        const std::vector<double> got = numbers(checked, n);
        // A difference at several positions prints the full report once for each position.
        for (std::size_t i = 0; i < want.size(); ++i)
            if (want[i] != got[i]) report(want, got, message);
    }

    // The expected and the found item, list-directed.
    template <class T>
    static void expected_found(const T& expected, const T& found) {
        fio::TextWriter& con = fio::TextWriter::console();
        fio::write_list(con, "Expected : ", expected);
        fio::write_list(con, "Found    : ", found);
    }
    template <class T>
    static void report(const T& expected, const T& found, std::string_view message) {
        expected_found(expected, found);
        fio::print("(A)", message);
    }

    // The descriptors of `count` operators of the model against the parameter-file lines; the line
    // reported for operator i is first_line + i.
    void compare_descriptors(Input& model, Input& checked, std::int32_t count, long first_line) {
        const auto w = static_cast<std::size_t>(cols_.lay.descriptor_width);
        std::string expected;
        for (std::int32_t i = 1; i <= count; ++i) {
            ok(model, param::operator_descriptor(model.in, cols_, expected));
            // Padding to the descriptor width makes the comparison ignore trailing blanks and puts
            // both sides at the same length.
            const std::string found = fio::pad(text(checked), static_cast<int>(w));
            if (found != expected)
                report(expected, found,
                       fio::format("(' !!! INVALID OPERATOR DESCRIPTOR IN PARAMETER FILE (LINE #',I4,')')",
                                   first_line + i));
        }
    }

private:
    RunFrame& frame_;
    const param::OpColumns& cols_;
};

}  // namespace

int run(const param::OpColumns& cols) {
    RunFrame frame("OPSCAN");
    const param::OpControl c = param::read_op_control(frame);
    Scan scan(frame, cols);

    // The lower polyad of a transition: its mode maxima.
    std::vector<int> lower_vmax;
    // Only a transition needs the lower polyad's mode maxima, and they are used only to rebuild
    // the scheme line.
    if (c.transition) {
        Input lower{{}, kReadH};
        scan.open(lower, names::hamiltonian_model(c.lower, param::cut_order(c.order, c.lower_number)), kOpenH);
        scan.ok(lower, param::level_maxima(lower.in, cols, lower_vmax));
    }

    Input model{{}, kReadH};
    Input skeleton{{}, kReadSkeleton};
    Input checked{{}, kReadChecked};
    scan.open(model, names::hamiltonian_model(c.polyad, c.order), kOpenH);
    scan.open(skeleton, param::op_skeleton_path(c.skeleton_dir), kOpenSkeleton);
    scan.open(checked, std::string(trim(c.file)), kOpenChecked);

    // Lines 1 to 4.
    scan.skip(skeleton, 1);
    scan.skip(checked, 1);
    scan.compare_numbers(skeleton, checked, 6, kSpin);
    std::vector<int> vmax;
    // This read of the model's mode maxima also moves the model reader past them, to its operator
    // count.
    scan.ok(model, param::level_maxima(model.in, cols, vmax));
    scan.skip(skeleton, 1);
    // The scheme line is read for every file, to keep the line position, but compared only for a
    // transition.
    const std::string scheme_found = scan.text(checked);
    if (c.transition) {
        const param::SchemeLower lower{c.lower, c.lower_number, lower_vmax, c.moment_order, param::kind3(c)};
        const std::string scheme_expected =
            fio::pad(param::scheme_line(c.polyad, c.order, vmax, lower), param::kModelLineWidth);
        if (scheme_found != scheme_expected) Scan::report(scheme_expected, scheme_found, kScheme);
    }
    scan.compare_numbers(skeleton, checked, 4, kFrequency);
    skeleton.in.close();

    // Line 5: the Hamiltonian operator counts.
    std::int32_t expected_h = 0;
    scan.ok(model, param::operator_count(model.in, expected_h));
    std::int32_t found_h = 0;
    std::string rest(static_cast<std::size_t>(param::kModelLineWidth), ' ');
    scan.ok(checked, fio::read(checked.in, "(I4,A)", found_h, rest));

    // A Hamiltonian file may hold more operators than the model but not fewer; only the first
    // expected_h descriptors are compared.
    if (!c.transition) {
        if (found_h < expected_h) {
            Scan::expected_found(expected_h, found_h);
            frame.stop({kCountH});
        }
        scan.skip(model, 1);
        scan.skip(checked, 2);
        scan.compare_descriptors(model, checked, expected_h, 7);
        return frame.finish();
    }

    // Transition file: the H operators are read past, then the T part is checked.
    scan.skip(model, static_cast<long>(expected_h) + 1);
    // A negative count would make the skip below count wrong, so it is treated as a read error.
    if (found_h < 0) frame.stop({kReadChecked});
    scan.skip(checked, static_cast<long>(found_h) + 2);
    model.in.close();

    const std::string kind = param::kind3(c);
    if (kind != "dip" && kind != "str" && kind != "pol") frame.stop({kKind});
    Input moment{{}, kReadT};
    // "pol" takes the polarizability model; "dip" and "str" both take the dipole model.
    scan.open(moment, names::moment_model(kind == "pol" ? names::Operator::polarizability : names::Operator::dipole, c.polyad,
                                           c.lower, c.moment_order), kOpenT);

    scan.skip(checked, 3);
    const std::string t4 = scan.text(checked);
    std::int32_t unit_code = 0;
    // Only the unit code's form is checked; its value is not compared.
    if (fio::read_str(t4, "(I4)", unit_code) != ReadStatus::Ok) {
        frame.stop({fio::format("(' !!! INVALID CODE FOR INTENSITY UNITS IN PARAMETER FILE (LINE #',I4,')')",
                                static_cast<long>(found_h) + 11),
                    trim(t4)});
    }

    std::int32_t expected_t = 0;
    scan.ok(moment, param::operator_count(moment.in, expected_t));
    std::int32_t found_t = 0;
    rest.assign(static_cast<std::size_t>(param::kModelLineWidth), ' ');
    scan.ok(checked, fio::read(checked.in, "(I4,A)", found_t, rest));
    // As in the H part, more transition-moment operators than the model has are accepted.
    if (found_t < expected_t) {
        Scan::expected_found(expected_t, found_t);
        frame.stop({fio::format(
            "(' !!! INVALID NUMBER OF TRANSITION MOMENT OPERATORS IN PARAMETER FILE (LINE #',I4,')')",
            static_cast<long>(found_h) + 12)});
    }
    scan.skip(moment, 1);
    scan.skip(checked, 2);
    // The T count line is found_h + 12 and two lines follow it, so T operator i sits on line
    // found_h + 14 + i.
    scan.compare_descriptors(moment, checked, expected_t, 14 + static_cast<long>(found_h));
    return frame.finish();
}

}  // namespace vorn::opscan
