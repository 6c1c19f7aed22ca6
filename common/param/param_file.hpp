// Parameter files: the text file that carries the values of the parameters of an operator model.
//
// A parameter file has an H part (Hamiltonian) and, for a transition, a T part (transition moment).
// Each part is seven header lines followed by `count` operator lines:
//
//   line 1-4   texts (H2/H4: free-format numbers, H3: the scheme line; T4: unit code and text)
//   line 5     "(I4,A)": the operator count in columns 1-4, then free text
//   line 6-7   texts (line 7: the title stamp in columns 1-32, then column headings)
//   operators  "(A,E18.11,E14.7)": name field of W+7 characters (descriptor, six-column code slot,
//              one blank), value, standard deviation
//
// Every width is a constant of the molecule package (Layout::of(profile)): header texts are T
// characters (112 or 140), descriptors W characters. A reader cuts a longer header line to T characters
// and pads a shorter one; writers write header lines with trailing blanks removed (or at full width
// where asked), the count line as "(I4,A)" with the trimmed text, and operator lines in full width.
//
// Usage (reading a whole file, writing it back):
//
//     vorn::param::Layout lay = vorn::param::Layout::of(vorn::Package::Fenrik);
//     fio::TextReader in(name);
//     vorn::param::ParamFile pf;
//     if (vorn::param::read_file(in, lay, pf) != fio::ReadStatus::Ok) ... in.line_number() ...
//     fio::TextWriter out; out.open(other);
//     vorn::param::write_file(out, lay, pf);
//
// Text assignment (TRIM, cut or pad to a width) is fio::trim / fio::pad (common/fio/text.hpp); the stop
// path is the caller's vorn::Stop (common/frame/stop.hpp).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/profile.hpp"
#include "common/frame/stop.hpp"

namespace vorn::param {

// Text widths of one package's parameter texts.
struct Layout {
    int header_width = 112;    // T: header texts
    int descriptor_width = 42; // W: operator descriptor
    int name_width() const { return descriptor_width + 7; }  // descriptor, code slot, blank
    int code_column() const { return descriptor_width + 6; } // 1-based column of a fit code
    static Layout of(const Profile& p) { return Layout{p.header_width, p.descriptor_width}; }
    static Layout of(Package p) { return of(profile(p)); }
};

// The format strings of the parameter-file layout.
inline constexpr std::string_view kTextFmt = "(A)";
inline constexpr std::string_view kCountFmt = "(I4,A)";
inline constexpr std::string_view kOpFmt = "(A,E18.11,E14.7)";

// One operator line: the name field (W+7 characters), the value and its standard deviation.
struct Op {
    std::string name;
    double value = 0.0;
    double sdev = 0.0;
    std::string descriptor(const Layout& lay) const { return name.substr(0, static_cast<std::size_t>(lay.descriptor_width)); }
};

// One part (H or T) of a parameter file.
//   head[0..3]  header lines 1-4 (T characters each, blank-padded)
//   head[4]     columns 5..T+4 of line 5, the text after the count
//   head[5..6]  header lines 6 and 7
//   count       the count of line 5, as read (a count below 1 means no operator line)
//   ops         max(count, 0) operator lines
struct Part {
    std::array<std::string, 7> head;
    int count = 0;
    std::vector<Op> ops;
};

// A whole parameter file: its H part and, for a transition, its T part.
struct ParamFile {
    Part h;
    std::optional<Part> t;
};

// Header lines at full width T, or trimmed of trailing blanks.
enum class Headers { Trimmed, FullWidth };

// Reads one part at the current position of `in`. End: the file ended before the part was complete;
// Error: a field that does not read as a number (in.line_number() is the offending line).
fio::ReadStatus read_part(fio::TextReader& in, const Layout& lay, Part& part);
// Reads past one part (seven header lines and `count` operator lines).
fio::ReadStatus skip_part(fio::TextReader& in, const Layout& lay);
// Reads the H part and, when the file goes on, the T part. A file that ends right after its H part has
// no T part; one that ends inside the T part is End.
fio::ReadStatus read_file(fio::TextReader& in, const Layout& lay, ParamFile& pf);

// Writes one part: header lines 1-4, 6 and 7 as "(A)", line 5 as "(I4,A)" with `count` and the text,
// then every operator of `ops` in full width with "(A,E18.11,E14.7)". Trimmed trims every header line,
// the scheme line (H3) included; a writer that builds H3 itself (scheme_line) and must keep its fixed
// width writes the part's lines one by one.
void write_part(fio::TextWriter& out, const Layout& lay, const Part& part, Headers headers = Headers::Trimmed);
void write_file(fio::TextWriter& out, const Layout& lay, const ParamFile& pf, Headers headers = Headers::Trimmed);

// A fresh operator line as the first parameter file of a model holds it: the W-character descriptor,
// the code slot "     0", one blank, value and standard deviation 0.0 ("(A,I6,1X,E18.11,E14.7)").
std::string fresh_op_line(const Layout& lay, std::string_view descriptor);

// ---------------------------------------------------------------------------------------------------
// Scheme line (H3), written with "(20A)" as fixed fields without separators.

// Largest vibrational quantum number of a mode as its two-character field: one digit and a blank, or
// "* " for 10 or more.
std::string mode_field(int vmax);

struct SchemeLower {
    std::string polyad;        // lower polyad label (3 characters)
    int polyad_number = 0;     // n of the lower polyad: the order label is cut to n+2 characters
    std::vector<int> vmax;     // mode maxima of the lower polyad (N values)
    std::string moment_order;  // transition-moment order label (12 characters)
    std::string kind;          // "dip", "pol" or "str"
};

// The scheme line: polyad label (3), order label (12), the N mode fields of the polyad, and for a
// transition the lower polyad's label (3), the order label cut to the lower polyad (12), its mode
// fields, the moment order label (12) and the kind (3). 15+2N or 45+4N characters, trailing blanks kept.
std::string scheme_line(std::string_view polyad, std::string_view order, const std::vector<int>& vmax,
                        const std::optional<SchemeLower>& lower = std::nullopt);

// The descriptor of an operator (W characters) from its model-file line: columns 1..W-3 of the model
// line, a blank, the vibrational degree (sum of the power digits at the given 1-based columns, one
// digit or "*" from 10 on; a blank power column counts 0) and the rotational degree (column 7).
// Empty when a power column holds neither a digit nor a blank.
std::optional<std::string> make_descriptor(std::string_view model_line, const Layout& lay, const std::vector<int>& power_columns);

// ---------------------------------------------------------------------------------------------------
// Skeleton parameter file `Pa_skel`: 14 lines of 112 characters (lines 1-7 the model of the H header,
// 8-14 that of the T header) in a directory named by the control file.

inline constexpr int kSkeletonWidth = 112;

struct Skeleton {
    std::array<std::string, 14> line;  // 112 characters each; lines not present are blank
    int lines_read = 0;
};

// The path of the skeleton: the trimmed directory name followed by "/Pa_skel".
std::string skeleton_path(std::string_view dir);
// Reads the skeleton's lines with "(A)" (need = 7 for a Hamiltonian file, 14 for a transition file).
// End: fewer than `need` lines.
fio::ReadStatus read_skeleton(fio::TextReader& in, Skeleton& sk, int need = 14);

// ---------------------------------------------------------------------------------------------------
// Adjusted parameter files (the parameter-file name followed by "_adj").

// The name of the adjusted file of `name`: the trimmed name followed by "_adj", cut to `limit`
// characters (the length of the name variable).
std::string adjusted_name(std::string_view name, int limit = 120);
// adjusted_name(name, limit), or a stop when it would be the input's own name (a name already at its
// length limit): " !!! ADJUSTED FILE NAME EQUALS PARAMETER FILE NAME : " and the name, then `stop`.
std::string checked_adjusted_name(std::string_view name, const Stop& stop, int limit = 120);

// The heading line of an adjusted part: the 32-character title stamp, W-35 blanks and
// "Hmn  Frdm         Value/cm-1  St.Dev./cm-1".
std::string adjusted_heading(const Layout& lay, std::string_view fdate);
// Line 1 of an adjusted part written by the fit: "(I5,' Data ; Jmax ',I3,' ; St Dev ',F8.3)".
std::string fit_summary_line(int ndata, int jmax, double stdev);
// Line 1 of an adjusted H part written by the normal-equation adjustment:
// "(I5,' Data ; Jmax ',I3,' ; St Dev previous',F8.3,' , predicted',F8.3)", each deviation keeping its
// width (fio::fitted): a deviation of 10000 or more gives up decimals.
std::string normal_summary_line(int ndata, int jmax, double previous, double predicted);
// An adjusted operator line of the fit: "(A,2X,I4,1X,E18.11,E14.7)" with the W-character descriptor,
// the freedom of the parameter, the value and its standard deviation.
std::string adjusted_op_line(const Layout& lay, std::string_view descriptor, int freedom, double value, double sdev);

}  // namespace vorn::param
