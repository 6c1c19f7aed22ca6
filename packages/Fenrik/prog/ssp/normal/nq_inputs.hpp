// What the two normal-equation programs of the D2h package (line positions, line intensities) read
// alike: a record file counted record by record for the messages, the scratch copy of the lower levels
// of an intra-polyad run, the names of the energy-derivative files, the fit codes of a parameter control
// file, the largest sublevel percentages of a level and the theoretical precision of a position; and
// the run both build on (NqRun): its stop path and the checked reading of the level records.
//
//     vorn::fenrik::NqSource upper;  upper.name = vorn::names::energy_derivatives(fio::without_blanks(token));
//     std::vector<vorn::param::ListedOp> ops = vorn::fenrik::read_fit_codes(pcf, nbop, hooks);
//     vorn::fenrik::largest_percentages(icent, nsv, mix, top);   // top.percent[0], top.sublevel[0]
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/garray.hpp"
#include "common/frame/input_checks.hpp"
#include "common/frame/run.hpp"
#include "common/levels/ed_file.hpp"
#include "common/names/file_names.hpp"
#include "common/normal/normal_eq.hpp"
#include "common/param/param_block.hpp"

namespace vorn::fenrik {

// The message of a record that cannot be read: file name and record number.
inline constexpr std::string_view kRecordErrorFmt = "(' !!! ERROR READING ',A,' RECORD ',I0)";

// A record file read record by record, its records counted for the messages.
struct NqSource {
    fio::RecordReader in;
    std::string name;  // trimmed
    long record = 0;
    bool next(fio::Record& r) {
        if (!in.next(r)) return false;
        ++record;
        return true;
    }
    void backspace() {
        if (record > 0) {
            in.backspace();
            --record;
        }
    }
    void rewind() {
        in.rewind();
        record = 0;
    }
};

// Removes the scratch copy of the lower levels when the run ends, on a stop too; its name is listed with
// the run's temporaries, which a run stopped by a signal from outside removes.
struct NqScratch {
    std::string path;
    std::string directory;  // how a message names the temporary directory (fio::TemporaryDirectory::named)
    NqScratch() = default;
    NqScratch(const NqScratch&) = delete;
    NqScratch& operator=(const NqScratch&) = delete;
    ~NqScratch();
    // A fresh name in the system's temporary directory for `program`'s copy; "" when done, otherwise why
    // there is none (fio::TemporaryDirectory::failure), the name left empty.
    std::string name(const std::string& program);
};


// Records of a parameter block of `count` operators.
inline long block_records(int count) { return 7L + std::max(count, 0); }

// The stop path and the record reading of a normal-equation run: each record read is counted in its
// source, and the source read last names the file of a record error.
class NqRun {
public:
    NqRun(const NqRun&) = delete;
    NqRun& operator=(const NqRun&) = delete;

protected:
    explicit NqRun(std::string program) : run_(std::move(program)) {}
    ~NqRun() = default;

    // " !!! BAD <item> IN <file> RECORD <n> : <value>"
    [[noreturn]] void bad(const NqSource& s, std::string_view item, std::int64_t value);
    // " !!! ERROR READING <file> RECORD <n>" for the record read last from s.
    [[noreturn]] void record_error(const NqSource& s);

    // Values read list-directed from the next control line: the targets, or the targets each with the
    // name of its setting (vorn::named).
    template <class... T>
    void control_list(T&&... t) {
        run_.read_control_list(std::forward<T>(t)...);
    }
    // A count read with `fmt` from a text file.
    void read_count(fio::TextReader& in, const std::string& name, std::string_view fmt, std::int32_t& n);

    // The next record of s; at its end the stop with eof_message (empty: the unexpected-EOF message).
    fio::Record& need(NqSource& s, std::string_view eof_message = {});
    // A count record of s, stopped when negative (item names it) or when the whole file s can not hold that
    // many items of bytes_per_item bytes each.
    std::int32_t count(NqSource& s, std::string_view item, long long bytes_per_item);
    // The sublevel count NSV (one text record per sublevel follows).
    std::int32_t sublevel_count(NqSource& s);
    // A derivative count (NBOPH, NBOPT): every level record that follows holds that many reals.
    std::int32_t derivative_count(NqSource& s, std::string_view item) { return count(s, item, 8); }
    // A block header of an energy-derivative file, checked: 0 <= J <= max_j, 1 <= C <= 4, 1 <= P <= 2,
    // N >= 0.
    levels::EdBlockHeader checked_header(NqSource& s, fio::Record& r,
                                         std::int32_t max_j = std::numeric_limits<std::int32_t>::max());
    // The next level record of s, long enough for nboph derivatives and nsv percentages.
    fio::Record& level_record(NqSource& s, std::string_view eof_message, std::int32_t nboph, std::int32_t nsv);
    // The n sublevel texts that follow in s.
    std::vector<std::string> sublevel_texts(NqSource& s, std::int32_t n);

    // ---- the control file
    // The frame's start (control line 1), then the upper and the lower polyad tokens.
    void read_level_tokens();
    // Lines of the parameter file and of the parameter control file names.
    void read_parameter_names();
    // Jmax within the per-J statistics; no token leads out of the directory.
    void check_control(std::initializer_list<const std::string*> tokens);
    // The options of both programs: "prec" (when para_variance.t exists), "MHz" or "GHz" (one of them),
    // "mix" with its count on the next line. False for any other option line.
    bool common_option(const std::string& line);

    // ---- the fit codes
    // The operator lines of the parameter control file (listed_; nbop_ of them, sized by grow), which
    // lists as many operators as the Hamiltonian part of the parameter file (its transition part when
    // `transition`); bad_dependency gives the program's message for a fit code above 1 before a
    // dependency line.
    void read_control_codes(bool transition, const std::function<void(std::int32_t nbop)>& grow,
                            const std::function<void(const std::string& head)>& bad_dependency);
    // The operator count of the parameter file's part that follows.
    std::int32_t parameter_count(fio::TextReader& pa);
    // The Hamiltonian part of the parameter file passed over, up to the transition part.
    void pass_hamiltonian_part(fio::TextReader& pa);
    // The fit code of each operator (isfit) and the operator number of each fitted one (ixcl, counted in
    // nbfit_); grow_fitted, when given, sizes ixcl before each fitted operator is stored.
    void store_fit_codes(GArray<std::int32_t, 1>& isfit, GArray<std::int32_t, 1>& ixcl,
                         const std::function<void(std::int32_t nbfit)>& grow_fitted = {});
    // The fitted-parameter list file `list`; closes the parameter control file.
    void write_fitted_list(std::string_view list);

    // ---- the energy-derivative files
    // ED_<upper>_ and ED_<lower>_; same_ when they are one file.
    void level_names();
    // " <  " line, then s opened; which: "UPPER" or "LOWER".
    void open_level_file(NqSource& s, std::string_view which);
    // The scratch copy of the lower levels of an intra-polyad run, then read as lower_: the parameter
    // block of upper_ passed over (hooks), what `sublevels` copies or passes over (it gives back the
    // operator count), the operator count, then the blocks up to the first above J = jmax_ + 2 (block
    // headers checked up to max_j).
    void copy_lower_levels(std::string_view program, const param::Hooks& hooks, std::int32_t max_j,
                           const std::function<std::int32_t(fio::RecordWriter& out)>& sublevels);

    // ---- the assignments, the variances, the outputs
    // assignments.t, with "prec" para_variance.t (`variance_message` when it does not open), then the
    // outputs prediction.t, prediction_mix.t, normal_eq.t and statistics.t, none of them over an input:
    // the parameter files, the level files, assignments.t, the variances or one of `others`.
    void open_inputs_and_outputs(const std::vector<std::string>& others, std::string_view variance_message);
    // The normal matrix and right-hand side cleared; the unit factor of the positions.
    void clear_sums(GArray<double, 2>& as, GArray<double, 1>& ys);
    // The variances and covariances of the fitted parameters (lower triangle, by column).
    void read_variances(GArray<double, 2>& vaco);
    // The date line and an empty line in prediction.t and statistics.t.
    void write_dates();
    // The sums of normal_eq.t.
    void write_sums(GArray<double, 2>& as, GArray<double, 1>& ys);
    // After one datum entered the sums: the sum of the weights, the sum of the weighted squared residuals,
    // the diagonal of the normal matrix and the right-hand side are finite (the other sums, the partial
    // sums of the statistics among them, are bounded by these); otherwise the run stops, `where` naming
    // the datum.
    void check_sums(const GArray<double, 2>& as, const GArray<double, 1>& ys,
                    const std::function<std::string()>& where);
    void close_files();

    // The theoretical precision p J'^e of the upper file's record 5 has no value at J' = 0 for a negative
    // e (0^e is infinite, p 0^e infinite or, with p = 0, not a number): a run that would weigh or list a
    // position of upper J' = 0 stops, naming that record and `place`, where the position comes from.
    void check_precision_model(std::int32_t jup, const std::function<std::string()>& place);

    static constexpr std::string_view kIncomplete = " !!! INCOMPLETE CONTROL FILE";
    static constexpr std::string_view kAssignments = names::kAssignments;
    static constexpr int kToken = 11;
    static constexpr int kName = 120;

    RunFrame run_;
    NqSource* current_ = &upper_;  // the source read last
    fio::Record rec_;

    std::string upper_token_, lower_token_, param_name_, pcf_name_;
    std::int32_t jmax_ = 0;
    std::int32_t nbop_ = 0, nbfit_ = 0;
    std::vector<param::ListedOp> listed_;
    bool precision_ = false, same_ = false;
    int unit_ = 0;
    double b_ = 1.0;
    std::int32_t mix_ = 1;
    double prec_p_ = 0.0;
    std::int32_t prec_e_ = 0;

    fio::TextReader pcf_, asg_;
    NqSource upper_, lower_, var_;
    NqScratch scratch_;
    fio::TextWriter pred_, mix_out_, stat_;
    fio::RecordWriter neq_;

    std::int32_t nsvu_ = 0, nsvl_ = 0, nbophu_ = 0, nbophl_ = 0;
    std::int32_t nfit_ = 0;
    double ss0_ = 0.0, ss1_ = 0.0;
};

// What reading the fit codes needs of its program: its read error (file, line) and its message for a
// fit code above 1 followed by a dependency line (the operator's first 61 characters, trimmed).
struct FitCodeHooks {
    std::function<void(long line)> read_error;
    std::function<void()> end_of_file;
    std::function<void(const std::string& head)> bad_dependency;
};

// The nbop operator lines of a parameter control file positioned after its count line: each fit code
// from column 60 (blank: 0); a line holding "*" after an operator line is its dependency line, making a
// code 0 or 1 the code 5 of a dependent operator; any other line is given back.
std::vector<param::ListedOp> read_fit_codes(fio::TextReader& pcf, std::int32_t nbop, const FitCodeHooks& hooks);

// The mix largest sublevel percentages of a level (icent(1..nsv)), largest first; among equal
// percentages the higher sublevel number, and a sublevel of 0 % can be chosen.
struct TopSublevels {
    std::vector<std::int32_t> percent, sublevel;
};
void largest_percentages(const GArray<std::int32_t, 1>& icent, std::int32_t nsv, std::int32_t mix, TopSublevels& top);

// p J^e, p when e = 0.
double theoretical_precision(double p, std::int32_t e, std::int32_t j);

}  // namespace vorn::fenrik
