// Inputs shared by the programs that make and check the parameter file of a model (opgen, opscan):
// their five- or eight-line control file, the names of the model files, and the parts of a model file
// they read (the vibrational level lines and the operator list).
//
// A model file of these programs, as far as they read it:
//
//   lines 1-7       read past
//   level lines     "     (v1;...;vN) = (" then N quantum numbers, read "(..X,N(I2,1X))"; the first
//                   line that does not begin so ends them
//   ...             any lines
//   count line      the operator count in columns 1-4, " ROVIBRATIONAL OPERATORS" in columns 5-28
//   one line        read past
//   operator lines  one per operator: the descriptor is built from columns 1..W-3, the 2N power digits
//                   (creation, then annihilation) and the rotational degree in column 7
//
// Usage (opgen):
//
//     vorn::RunFrame run("OPGEN");
//     const auto cols = vorn::param::OpColumns::pyxane();
//     vorn::param::OpControl c = vorn::param::read_op_control(run);
//     fio::TextReader mh(vorn::names::hamiltonian_model(c.polyad, c.order));
//     std::vector<int> vmax;
//     std::int32_t n;
//     vorn::param::level_maxima(mh, cols, vmax);   // then operator_count(mh, n), skip_lines(mh, 1),
//     std::string d;                               // and n times operator_descriptor(mh, cols, d)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/frame/profile.hpp"
#include "common/frame/run.hpp"
#include "common/param/param_file.hpp"

namespace vorn::param {

// The model-file columns that opgen and opscan read, with the parameter-file widths of one package.
struct OpColumns {
    Layout lay;                      // header width, descriptor width W
    int modes = 0;                   // vibrational modes N (level lines, scheme line)
    std::vector<int> power_columns;  // 1-based columns of the N creation and N annihilation power digits

    // "     (v1;v2;...;vN) = (": the beginning of a level line.
    std::string level_prefix() const;
    // Kalt: W 34, four modes, power digits in columns 16-19 and 23-26.
    static OpColumns kalt();
    // Pyxane: W 47, six modes, power digits in columns 16-21 and 27-32.
    static OpColumns pyxane();
};

// Width of the texts read from a model file and from a skeleton.
inline constexpr int kModelLineWidth = 112;

// The control file of opgen and opscan. Five lines: title, polyad label, order label, skeleton
// directory, parameter file. Eight lines: title, upper polyad label, order label, lower polyad label,
// transition-moment order label, model kind, skeleton directory, parameter file.
struct OpControl {
    bool transition = false;  // eight-line form
    std::string polyad;       // polyad labels: their first 3 characters
    std::string order;        // the other labels: 11 characters each
    std::string lower;
    std::string moment_order;
    std::string kind;
    std::string skeleton_dir;  // 100 characters
    std::string file;          // 120 characters
    int lower_number = 0;      // the digit in column 2 of the lower polyad label
};

// Opens `control`, counts its lines (5 or 8, else " !!! BAD NUMBER OF LINES IN CONTROL FILE" and the
// stop path, before the banner), rewinds it, reads the title stamp, prints the banner and reads the
// other lines, then closes it. A polyad or order label that would lead a file name out of the working
// directory ("/", "\" or "..") stops the run with " !!! INVALID LABEL IN FILE NAME : " and the label; a
// lower polyad label whose column 2 is neither a digit nor a blank is a read error of the control file.
OpControl read_op_control(RunFrame& run);

// The order label cut to the lower polyad: its first n+2 characters of the 12-character field.
std::string cut_order(std::string_view order, int lower_number);
// The skeleton: the trimmed directory + "/Pa_skel"; a blank directory is the working directory.
std::string op_skeleton_path(std::string_view dir);
// The first three characters of the model kind.
std::string kind3(const OpControl& c);

// Reads `n` lines past. End at end of file.
fio::ReadStatus skip_lines(fio::TextReader& in, long n);
// From the start of a Hamiltonian model file: reads past seven lines, then takes the largest quantum
// number of each mode over the level lines (0 when no level line). The line that ends the level lines
// is left to be read again. Error: a quantum number that does not read.
fio::ReadStatus level_maxima(fio::TextReader& in, const OpColumns& cols, std::vector<int>& vmax);
// Reads lines until the operator count line and returns its count; the next line read is the one after
// the count line. End: no count line; Error: a count that does not read or is negative.
fio::ReadStatus operator_count(fio::TextReader& in, std::int32_t& count);
// Reads one operator line (as 112 characters) and builds its descriptor (W characters). Error: a power
// column holding neither a digit nor a blank.
fio::ReadStatus operator_descriptor(fio::TextReader& in, const OpColumns& cols, std::string& descriptor);

// Messages of opgen and opscan about the files they both read.
namespace op_messages {
inline constexpr std::string_view kOpenH = " !!! ERROR OPENING VIBRATIONAL REDUCED MATRIX ELEMENTS FILE (HAMILTONIAN)";
inline constexpr std::string_view kReadH = " !!! ERROR READING VIBRATIONAL REDUCED MATRIX ELEMENTS FILE (HAMILTONIAN)";
inline constexpr std::string_view kOpenT = " !!! ERROR OPENING VIBRATIONAL REDUCED MATRIX ELEMENTS FILE (TRANSITION MOMENT)";
inline constexpr std::string_view kReadT = " !!! ERROR READING VIBRATIONAL REDUCED MATRIX ELEMENTS FILE (TRANSITION MOMENT)";
inline constexpr std::string_view kOpenSkeleton = " !!! ERROR OPENING SKELETON PARAMETER FILE";
inline constexpr std::string_view kReadSkeleton = " !!! ERROR READING SKELETON PARAMETER FILE";
}  // namespace op_messages

}  // namespace vorn::param
