/*
 * Computes the line strengths of transitions between the levels of an upper and a lower polyad
 * from transition-moment derivatives, matches them with observed assignments, adds the fitted
 * observations to the normal equations, and writes the prediction, intensity-mix and statistics
 * listings. run() fixes the order of work: control lines and options first (the options choose the
 * moment file name), then file opening, then the lower levels tabulated in memory, and last the
 * transition file walked one block pair at a time. For each pair the upper file is searched
 * forward and afterwards backspaced to the block header, while assignments.t is merged in a single
 * pass in the key order of Asg::keys. Lines out of that order are passed over unmatched. State is
 * shared through the mod_com_nqabs arrays, the statistics in m_.stats and the current assignment
 * cur_.
 */
#include "packages/Fenrik/prog/ssp/normal/nq_abs_run.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/records.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "common/levels/ed_file.hpp"
#include "common/names/file_names.hpp"
#include "common/normal/frequency_listings.hpp"
#include "common/normal/intensity_listings.hpp"
#include "common/normal/normal_eq.hpp"
#include "common/param/param_block.hpp"
#include "common/param/param_file.hpp"
#include "packages/Fenrik/prog/mod/mod_com_fp.hpp"
#include "packages/Fenrik/prog/mod/mod_com_spin.hpp"
#include "packages/Fenrik/prog/mod/mod_com_statf.hpp"
#include "packages/Fenrik/prog/mod/mod_com_sy.hpp"
#include "packages/Fenrik/prog/ssp/normal/nq_inputs.hpp"
#include "common/normal/sums.hpp"
#include "common/units/constants.hpp"

namespace vorn::fenrik {

namespace {

using fio::ReadStatus;

// Field order of one assignments.t line: unit and code, position, its mark, strength, its mark,
// position precision, and strength precision in percent, then the lower level (J, C, P, N) before
// the upper level (J, C, P, N).
constexpr std::string_view kAssignmentFmt = "(2A,F12.6,1X,A,E11.4,1X,A,F10.6,F6.1,2X,2(I3,1X,2A,I3,1X))";
constexpr std::string_view kBadDependencyFmt =
    "(' !!! BAD CONTROL VALUE FOR A PARAMETER WITH DEPENDANCY LINE; MUST BE 0 OR 1:',/,                 A                                                                                )";
constexpr std::string_view kUpperIncompatibleFmt =
    "(' !!! INCOMPATIBLE'                          ,/,   ' !!! UPPER POLYAD TRANSITION MOMENT    :',I4,/,   ' !!!          AND HAMILTONIAN SUBLEVELS:',I4   )";
constexpr std::string_view kLowerIncompatibleFmt =
    "(' !!! INCOMPATIBLE'                          ,/,   ' !!! LOWER POLYAD TRANSITION MOMENT    :',I4,/,   ' !!!          AND HAMILTONIAN SUBLEVELS:',I4   )";
constexpr std::string_view kLowerBlockFmt =
    "(' !!! INCOMPATIBLE'                        ,/,   ' !!!     TRANSITION MOMENT        JC:',2I4,/,   ' !!! AND LOWER POLYAD HAMILTONIAN JC:',2I4   )";
// totals() prints one less than the J' of the last block header read from the transition file.
constexpr std::string_view kProgressFmt = "(' NQ_ABS -> J = ',I3,'/',I3)";
constexpr std::string_view kFittedCountFmt = "(' NQ_ABS -> NB ASG+ =',I6)";
constexpr std::string_view kNoUpperBlockFmt =
    "(' !!! UPPER BLOCK (J,C,P) = (',I0,',',I0,',',I0,') OF ',A,' NOT FOUND IN ',A)";
constexpr std::string_view kLevelCountsFmt =
    "(' !!! ',A,' BLOCK (J,C,P) = (',I0,',',I0,',',I0,') : ',I0,' LEVELS IN ',A,', ',I0,' IN ',A)";
constexpr std::string_view kTransitionCountFmt =
    "(' !!! NB OF TRANSITION OPERATORS : ',I0,' IN ',A,', ',I0,' IN ',A)";


// The option line and the option word are both padded to this width before comparison, so "pol"
// followed by other text within the first ten columns counts as a bad option.
constexpr int kOptionWidth = 10;
// Largest J kept in a block code J*100 + C*10 + P.
constexpr std::int32_t kMaxJ = 9999999;

const levels::EdLayout& kLay = levels::kEdFenrik;


// One line of assignments.t as taken by the merge (observations converted: position and its precision
// divided by the unit factor, strength divided by the abundance).
struct Asg {
    std::string unit = " ", code = "     ", fmark = " ", smark = " ";
    double fexp_read = 0, fexp = 0, sdfexp = 0, sexp = 0, sdsexp = 0;
    std::int32_t jl = 0, nl = 0, ju = 0, nu = 0;
    std::string cl = "  ", pl = " ", cu = "  ", pu = " ";
    auto keys() const { return std::tie(ju, cu, pu, jl, cl, pl, nu, nl); }
};

// The keys of one level pair in the order of the merge.
struct PairKeys {
    std::int32_t ju = 0;
    std::string cu, pu;
    std::int32_t jl = 0;
    std::string cl, pl;
    std::int32_t nu = 0, nl = 0;
    std::int32_t species = 1;  // C'' as a number, for its spin weight
    auto keys() const { return std::tie(ju, cu, pu, jl, cl, pl, nu, nl); }
};

// Runs one NQ_ABS step on the shared mod_main_nqabs state. Each step of run() reads members set by
// earlier steps, so the order cannot change: names() needs pol_ from options(), and transitions()
// needs the lower table and the first assignment.
class NqAbs : NqRun {
public:
    explicit NqAbs(mod_main_nqabs& m) : NqRun("NQ_ABS"), m_(m), nq_(m.nq) {}

    int run() {
        read_control();
        fit_codes();
        fitted_list();
        options();
        names();
        open_para();
        open_upper();
        open_lower();
        open_others();
        clear();
        // A read failure in any of these steps is reported against the file current_ points at.
        // That is why each reading step sets current_ before it reads.
        reading_or([&] {
            headers();
            first_assignment();
            lower_table();
            variances();
            transitions();
        }, [&] { record_error(*current_); });
        totals();
        return finish();
    }

private:
    // ---- stop path
    param::Hooks hooks(Limit grow) {
        param::Hooks h;
        h.stop = run_.stopper();
        h.grow = [this, grow](int c) { m_.grow_to(grow, c); };
        return h;
    }
    param::Hooks quiet() {
        param::Hooks h;
        h.stop = run_.stopper();
        return h;
    }

    // ---- control lines 1 to 9
    void read_control() {
        read_level_tokens();
        order_token_ = fio::pad(run_.control_line(), kToken);
        // The temperature of the line strengths and of the partition function.
        temperature_ = run_.control_temperature("TEMPERATURE");
        control_list(named("LISTING CUT-OFF", cutoff_));
        control_list(jmax_);
        read_parameter_names();
        check_control({&upper_token_, &lower_token_, &order_token_});
    }

    // ---- fit codes from the parameter control file
    void fit_codes() {
        // The callbacks grow MXOPT to the operator count read. On a dependency line whose control
        // value is neither 0 nor 1, they print that line and stop.
        read_control_codes(
            true, [this](std::int32_t n) { m_.grow_to(Limit::MXOPT, n); },
            [this](const std::string& head) {
                fio::print(kBadDependencyFmt, head);
                run_.stop({});
            });
        // transition_section keeps the parameters whose ISFIT is above 1. pair() maps fitted
        // number q to operator IXCL(q).
        store_fit_codes(nq_.ISFIT, nq_.IXCL);
    }

    // ---- the fitted-parameter list
    void fitted_list() { write_fitted_list(names::kIntensityFittedList); }

    // ---- options
    void options() {
        // FPVIB and ABUND are reset before the loop, so a run without them uses 0 and 1. Lines
        // taken by common_option skip the checks below, and any other unknown line stops the run.
        auto is = [](const std::string& key, std::string_view word) { return key == fio::pad(word, kOptionWidth); };
        auto& fp = mod_com_fp::fp;
        fp.fpvib = 0.0;
        fp.abund = 1.0;
        for (std::string line; run_.control().next_record(line);) {
            if (common_option(line)) continue;
            const std::string key = fio::pad(line, kOptionWidth);
            if (is(key, "pol")) {
                pol_ = true;
            } else if (is(key, "para")) {
                std::string name;
                // "para" takes the next control line as the file name. A missing line stops the
                // run as incomplete.
                if (!run_.control().next_record(name)) run_.stop({kIncomplete});
                para_name_ = fio::trimmed(fio::pad(name, kName));
                para_ = true;
            } else if (is(key, "thres")) {
                control_list(named("THRES", thres_));
            } else if (is(key, "fpvib")) {
                control_list(named("FPVIB", fp.fpvib));
                // Written as !(x > 0), so a NaN value is refused as well.
                if (!(fp.fpvib > 0.0)) run_.stop({" !!! 0. < FPVIB    REQUESTED"});
            } else if (is(key, "abund")) {
                control_list(named("ABUND", fp.abund));
                // next_assignment divides each observed strength by ABUND, so an abundance of 0.5
                // doubles every observed strength.
                if (!(fp.abund > 0.0 && fp.abund <= 1.0)) run_.stop({" !!! 0. < ABUND <=1.    REQUESTED"});
            } else {
                run_.stop({" !!! BAD OPTION IN CONTROL FILE"});
            }
        }
        run_.close_control();
    }

    // ---- names of the level and transition files
    void names() {
        level_names();
        // The file name depends on pol_, so options() must run before this.
        td_.name = vorn::names::moment_derivatives(
            pol_ ? vorn::names::Operator::polarizability : vorn::names::Operator::dipole,
            fio::without_blanks(upper_token_), fio::without_blanks(lower_token_),
            fio::without_blanks(order_token_));
    }

    // ---- the para file
    void open_para() {
        if (!para_) return;
        run_.input_file(para_name_);
        if (!para_in_.open(para_name_)) run_.stop({" !!! ERROR OPENING " + para_name_});
    }

    // ---- upper file and the constants of its header texts
    void open_upper() {
        open_level_file(upper_, "UPPER");
        // Of the upper file's first five records, records 2 and 4 are taken whole, record 5 after
        // its leading integer, and records 1 and 3 are skipped.
        const auto width = static_cast<std::size_t>(kLay.text_width());
        std::vector<std::string> texts;
        reading_or([&] {
            need(upper_);
            texts.push_back(need(upper_).text(width));
            need(upper_);
            texts.push_back(need(upper_).text(width));
            fio::Record& r = need(upper_);
            r.i32();
            texts.push_back(r.text(width));
        }, [&] { record_error(upper_); });
        // Lines 2, 4 and 5 of the Hamiltonian part, read list-directed as one internal file: a read short
        // of values goes on with the next line.
        fio::StringSource src(texts);
        auto& fp = mod_com_fp::fp;
        auto& spin = mod_com_spin::spin;
        // The four spin weights read here are indexed later by C'' in pair(). The record number in
        // each error message tells which of the three reads failed.
        if (fio::read_list(src, spin[0], spin[1], spin[2], spin[3], fp.spiny, fp.aa, fp.bb, fp.cc) != ReadStatus::Ok)
            run_.stop({fio::format(kRecordErrorFmt, upper_.name, 2)});
        if (fio::read_list(src, fp.vibnu) != ReadStatus::Ok) run_.stop({fio::format(kRecordErrorFmt, upper_.name, 4)});
        if (fio::read_list(src, prec_p_, prec_e_) != ReadStatus::Ok)
            run_.stop({fio::format(kRecordErrorFmt, upper_.name, 5)});
        // The file is rewound because headers() reads the upper file again from its first record.
        upper_.rewind();
    }

    // ---- lower file, or the scratch copy of the upper one
    void open_lower() {
        // When upper and lower polyads differ, the lower file is read up to its sublevel count
        // here, and headers() goes on from there with the sublevel texts. Otherwise the lower
        // levels come from a scratch copy of the upper file.
        if (!same_) {
            open_level_file(lower_, "LOWER");
            current_ = &lower_;
            reading_or([&] {
                lower_.record = block_records(
                    param::iopba0_(lower_.in, nullptr, kLay.block_shape(), param::Headers::FullWidth, quiet()));
                nsvl_ = sublevel_count(lower_);
            }, [&] { record_error(lower_); });
            m_.grow_to(Limit::MXSNV, nsvl_);
            return;
        }
        run_.input_file(lower_.name);
        // The copy keeps the sublevel texts, the operator count and the blocks.
        copy_lower_levels("nq_abs", quiet(), kMaxJ, [this](fio::RecordWriter& out) {
            const std::int32_t nsv = sublevel_count(upper_);
            m_.grow_to(Limit::MXSNV, nsv);
            nsvl_ = nsv;
            for (std::int32_t s = 0; s < nsv; ++s)
                out.write(levels::ed_sublevel(kLay, need(upper_).text(static_cast<std::size_t>(kLay.sublevel_width()))));
            const std::int32_t nboph = derivative_count(upper_, "NBOPH");
            m_.grow_to(Limit::MXOPH, nboph);
            return nboph;
        });
    }

    // ---- the transition file, the assignments, the variances, the outputs
    void open_others() {
        run_.input_file(td_.name);
        if (!td_.in.open(td_.name)) run_.stop({" !!! ERROR OPENING DIPOLE MOMENT FILE: " + fio::pad(td_.name, kName)});
        // The moment file, and the para file when given, go to open_inputs_and_outputs together
        // with the variance file and the outputs.
        std::vector<std::string> others = {td_.name};
        if (para_) others.push_back(para_name_);
        open_inputs_and_outputs(others, " !!! ERROR OPENING VARIANCE / COVARIANCE FILE: para_variance.t");
    }

    // ---- the statistics and the sums cleared; the partition function and the strength factor
    void clear() {
        auto& st = m_.stats;
        // Slot 0 of each J holds totals over all sublevels, so s runs up to nsv inclusive. The
        // bound is the current MXSNV limit because nsvu_ is not known yet.
        const std::int32_t nsv = mod_par_qzr[Limit::MXSNV];
        for (std::int32_t j = 0; j <= jmax_; ++j)
            for (std::int32_t s = 0; s <= nsv; ++s) {
                st.NFJS(j, s) = 0;
                st.SMJS(j, s) = 0.0;
                st.SPOIS(j, s) = 0.0;
                st.SPRORS(j, s) = 0.0;
            }
        clear_sums(nq_.AS, nq_.YS);
        // A temperature too high for the product of the modes gives no partition function.
        q_ = check_finite(run_.stopper(), "PARTITION FUNCTION", mod_com_fp::fpart(temperature_, temperature_),
                          InputPlace::file("control"));
        // coef_ folds the per-atmosphere intensity constant, the temperature and the partition
        // function into one factor used for every dipole line. For example, doubling q_ halves
        // every dipole strength.
        coef_ = units::kIntensityPerAtm / temperature_ / q_;
    }

    // ---- headers and parameter sections
    void headers() {
        const param::Shape shape = kLay.block_shape();
        pred_.write_record("");
        current_ = &upper_;
        // The upper header is read with the normal-equation writer and grows MXOPH. The transition
        // and variance headers are only passed over, and their record counts are kept so errors
        // can name a place.
        upper_.record = block_records(param::ioba0b_(upper_.in, &pred_, neq_, shape, hooks(Limit::MXOPH)));
        current_ = &td_;
        td_.record = block_records(param::iopba0_(td_.in, nullptr, shape, param::Headers::FullWidth, quiet()));
        if (precision_) {
            current_ = &var_;
            var_.record = block_records(param::iopba0_(var_.in, nullptr, shape, param::Headers::FullWidth, quiet()));
        }
        pred_.write_record("");
        transition_section(shape);
        pred_.write_record("");

        // Upper sublevels.
        nsvu_ = sublevel_count(upper_);
        m_.grow_to(Limit::MXSNV, nsvu_);
        // mix_ sets how many of the largest sublevels are listed for each upper level, so it
        // cannot exceed the number of upper sublevels.
        if (mix_ > nsvu_) mix_ = nsvu_;
        const std::vector<std::string> upper_texts = sublevel_texts(upper_, nsvu_);
        for (fio::TextWriter* w : {&pred_, &stat_, &mix_out_}) {
            normal::write_sublevels(*w, normal::kUpperSublevelsFmt, upper_texts);
            normal::write_mix_count(*w, mix_);
        }

        // Lower sublevels, also for a transition within one polyad.
        if (same_) nsvl_ = nsvu_;
        normal::write_sublevels(pred_, normal::kLowerSublevelsFmt, sublevel_texts(lower_, nsvl_));

        // The sublevel counts of the transition file.
        const std::int32_t tu = need(td_).i32();
        if (tu != nsvu_) {
            fio::print(kUpperIncompatibleFmt, tu, nsvu_);
            run_.stop({});
        }
        for (std::int32_t s = 0; s < tu; ++s) need(td_);
        const std::int32_t tl = need(td_).i32();
        if (tl != nsvl_) {
            fio::print(kLowerIncompatibleFmt, tl, nsvl_);
            run_.stop({});
        }
        for (std::int32_t s = 0; s < tl; ++s) need(td_);

        pred_.write_record("");
        nbophu_ = derivative_count(upper_, "NBOPH");
        m_.grow_to(Limit::MXOPH, nbophu_);
        nbophl_ = derivative_count(lower_, "NBOPH");
        m_.grow_to(Limit::MXOPH, nbophl_);
        nbopt_ = derivative_count(td_, "NBOPT");
        // The derivatives of a pair are taken by operator number of the parameter control file.
        if (nbopt_ != nbop_) run_.stop({fio::format(kTransitionCountFmt, nbopt_, td_.name, nbop_, pcf_name_)});
        m_.grow_to(Limit::MXOPT, nbopt_);
        // The operator count is stored for other code sharing the pa block.
        m_.pa.NBOPT = nbopt_;
        fio::write(pred_, normal::kOperatorCountsFmt, nbophu_, nbophl_);
        normal::write_transition_operators(pred_, nbopt_);
        write_dates();
        normal::write_intensity_heads(pred_);
    }

    // Section B of normal_eq.t and its text in prediction.t: the fitted transition parameters, from the
    // para file or from the transition file.
    void transition_section(const param::Shape& shape) {
        // A parameter is kept when its operator number is within MXOPT and its fit code is above
        // 1. The kept parameters fill section B and are counted into nbfit_.
        auto keep = [this](int i) { return i <= mod_par_qzr[Limit::MXOPT] && nq_.ISFIT(i) > 1; };
        // With a para file, parameter values come from that file and go to PARAT, which is later
        // used to rebuild each moment, and the transition file's own parameter section is only
        // passed over. Without a para file, the transition file's section is the source.
        if (para_) {
            current_ = &td_;
            param::iopa0_(para_in_, shape, quiet());
            param::Hooks h = hooks(Limit::MXOPT);
            h.keep = keep;
            h.store = [this](int i, double v) { m_.pa.PARAT(i) = v; };
            param::iopaab_(para_in_, &pred_, &neq_, nbfit_, shape, h);
            para_in_.close();
            td_.record += block_records(param::iopba0_(td_.in, nullptr, shape, param::Headers::FullWidth, quiet()));
        } else {
            param::Hooks h = quiet();
            h.keep = keep;
            td_.record += block_records(param::ioba0c_(td_.in, &pred_, neq_, nbfit_, shape, h));
        }
    }

    // ---- assignments: the next line that reads, converted
    std::optional<Asg> next_assignment() {
        // Lines that fail to read are skipped without a message. Only the end of the file ends the
        // search.
        for (;;) {
            Asg a;
            double freq = 0, fprec = 0, inten = 0;
            const ReadStatus st = fio::read(asg_, kAssignmentFmt, a.unit, a.code, freq, a.fmark, inten, a.smark, fprec,
                                            a.sdsexp, a.jl, a.cl, a.pl, a.nl, a.ju, a.cu, a.pu, a.nu);
            if (st == ReadStatus::End) return std::nullopt;
            if (st == ReadStatus::Error) continue;
            a.fexp_read = freq;
            // Position and its precision are divided by the unit factor b_. list() multiplies them
            // back for output.
            a.fexp = freq / b_;
            a.sdfexp = fprec / b_;
            a.sexp = inten / mod_com_fp::fp.abund;
            return a;
        }
    }

    void first_assignment() {
        cur_ = next_assignment();
        // A run with no readable assignment line stops here, so pair() always starts with cur_
        // set.
        if (!cur_) run_.stop({" !!! NO valid line in assignments.t"});
    }

    // ---- the lower-level table
    void lower_table() {
        fio::Record r;
        std::int32_t k = 0;
        while (true) {
            current_ = &lower_;
            if (!lower_.next(r)) break;
            const levels::EdBlockHeader h = checked_header(lower_, r, kMaxJ);
            // For example, J=12, C=3, P=2 gives 1232. block_pair builds the same code from the
            // transition header to find the lower block.
            const std::int32_t code = h.j * 100 + h.c * 10 + h.p;
            for (std::int32_t i = 1; i <= h.n; ++i) {
                fio::Record& lv = level_record(lower_, " !!! LOWER LEVEL FILE => UNEXPECTED EOF", nbophl_, nsvl_);
                double e = 0;
                // DERBID and ICENT are scratch space. Only the energy and the largest sublevel of
                // each lower level are kept, in entry k, which is 1-based.
                levels::read_ed_level(lv, nbophl_, nsvl_, &e, &nq_.DERBID(1), &nq_.ICENT(1));
                ++k;
                m_.grow_to(Limit::MXENI, k);
                nq_.JC(k) = code;
                nq_.ENINF(k) = e;
                std::int32_t best = 0, sub = 0;
                // Because the test is >=, a tie goes to the higher sublevel: percentages 40, 60,
                // 60 give sublevel 3 at 60.
                for (std::int32_t s = 1; s <= nsvl_; ++s)
                    if (nq_.ICENT(s) >= best) {
                        best = nq_.ICENT(s);
                        sub = s;
                    }
                nq_.JCENTI(k) = sub;
                nq_.IPCENI(k) = best;
                // A new code starts with first entry k and count 0, and the count is then raised
                // to 1. A level adds to the count only while it continues the run from the first
                // entry (first + count == k). For example, levels 5, 6 and 7 of block 1232 give
                // (5, 3), and a later reappearance of that code is not counted.
                auto [it, added] = lower_blocks_.try_emplace(code, k, 0);
                if (it->second.first + it->second.second == k) ++it->second.second;
                (void)added;
            }
        }
        neni_ = k;
    }

    // ---- variances of the fitted parameters
    void variances() { read_variances(nq_.VACO); }

    // ---- the block pairs of the transition file
    void transitions() {
        fio::Record hdr;
        // d_ is indexed from 1 to nbfit_; slot 0 is unused.
        d_.assign(static_cast<std::size_t>(nbfit_) + 1, 0.0);
        while (true) {
            current_ = &td_;
            if (!td_.next(hdr)) break;
            std::int32_t v[8];
            for (auto& x : v) x = hdr.i32();
            const std::int32_t ju = v[0], cu = v[1], pu = v[2], nku = v[3];
            const std::int32_t jl = v[4], cl = v[5], pl = v[6], nkl = v[7];
            // last_j_ is set before the J' bound check, so it holds the J' of the header that
            // ended the loop.
            last_j_ = ju;
            // Reading stops at the first block pair whose J' is above jmax_, and no later header
            // is read.
            if (ju > jmax_) break;
            if (ju < 0) bad(td_, "J'", ju);
            if (cu < 1 || cu > 4) bad(td_, "C'", cu);
            if (pu < 1 || pu > 2) bad(td_, "P'", pu);
            if (nku < 0) bad(td_, "N'", nku);
            if (jl < 0 || jl > kMaxJ) bad(td_, "J''", jl);
            if (cl < 1 || cl > 4) bad(td_, "C''", cl);
            if (pl < 1 || pl > 2) bad(td_, "P''", pl);
            if (nkl < 0) bad(td_, "N''", nkl);
            block_pair(ju, cu, pu, nku, jl, cl, pl, nkl);
        }
    }

    // The upper block (J', C', P'), looked for in the upper file from where it stands, its header read;
    // returns its level count.
    std::int32_t find_upper_block(std::int32_t ju, std::int32_t cu, std::int32_t pu) {
        // The search only moves forward, skipping the level records of every other block.
        // block_pair backspaces to the header after each pair, so a following pair can find the
        // same upper block again.
        fio::Record r;
        while (true) {
            current_ = &upper_;
            if (!upper_.next(r)) run_.stop({fio::format(kNoUpperBlockFmt, ju, cu, pu, td_.name, upper_.name)});
            const levels::EdBlockHeader h = checked_header(upper_, r, kMaxJ);
            if (h.j == ju && h.c == cu && h.p == pu) return h.n;
            for (std::int32_t k = 0; k < h.n; ++k) {
                current_ = &upper_;
                if (!upper_.next(r)) run_.stop({" !!! UPPER LEVEL FILE => UNEXPECTED EOF"});
            }
        }
    }

    void block_pair(std::int32_t ju, std::int32_t cu, std::int32_t pu, std::int32_t nku, std::int32_t jl,
                    std::int32_t cl, std::int32_t pl, std::int32_t nkl) {
        const std::int32_t n = find_upper_block(ju, cu, pu);
        if (n != nku)
            run_.stop_print(kLevelCountsFmt, "UPPER", ju, cu, pu, nku, td_.name, n, upper_.name);
        const std::int32_t code = jl * 100 + cl * 10 + pl;
        const auto it = lower_blocks_.find(code);
        if (it == lower_blocks_.end()) {
            // The message decodes J and C back from the last lower level's code: 1232 gives 12 and
            // 3.
            const std::int32_t last = neni_ > 0 ? nq_.JC(neni_) : 0;
            fio::print(kLowerBlockFmt, jl, cl, last / 100, last / 10 % 10);
            run_.stop({});
        }
        const std::int32_t k0 = it->second.first;
        if (it->second.second != nkl)
            run_.stop_print(kLevelCountsFmt, "LOWER", jl, cl, pl, nkl, td_.name, it->second.second, lower_.name);

        PairKeys keys;
        keys.ju = ju;
        keys.cu = mod_com_sy::sym(cu);
        keys.pu = mod_com_sy::par(pu);
        keys.jl = jl;
        keys.cl = mod_com_sy::sym(cl);
        keys.species = cl;
        keys.pl = mod_com_sy::par(pl);
        // For each upper level there is one transition record per lower level of the block, in
        // lower-file order, so record j belongs to lower entry k0 + j - 1.
        for (std::int32_t i = 1; i <= nku; ++i) {
            fio::Record& lv = level_record(upper_, " !!! UPPER LEVEL FILE => UNEXPECTED EOF", nbophu_, nsvu_);
            double eu = 0;
            levels::read_ed_level(lv, nbophu_, nsvu_, &eu, &nq_.DERBID(1), &nq_.ICENT(1));
            // The mix largest sublevels of the upper level; at least the largest, which the statistics
            // take as the level's sublevel.
            largest_percentages(nq_.ICENT, nsvu_, std::max(mix_, 1), top_);
            for (std::int32_t r = 1; r <= std::max(mix_, 1); ++r) {
                nq_.IPCSUP(r) = top_.percent[static_cast<std::size_t>(r - 1)];
                nq_.NUSVSU(r) = top_.sublevel[static_cast<std::size_t>(r - 1)];
            }
            for (std::int32_t j = 1; j <= nkl; ++j) {
                current_ = &td_;
                if (!td_.next(rec_)) run_.stop({" !!! DIPOLE MOMENT FILE => UNEXPECTED EOF"});
                keys.nu = rec_.i32();
                keys.nl = rec_.i32();
                double moment = rec_.f64();
                for (std::int32_t l = 1; l <= nbopt_; ++l) nq_.DERT(l) = rec_.f64();
                if (para_) {
                    moment = 0.0;
                    // With a para file, the moment is rebuilt as the sum of PARAT(l) * DERT(l)
                    // over all nbopt_ operators, replacing the value on the record.
                    for (std::int32_t l = 1; l <= nbopt_; ++l) moment += m_.pa.PARAT(l) * nq_.DERT(l);
                }
                const std::int32_t k = k0 + j - 1;
                const double nu = eu - nq_.ENINF(k);
                // Pairs whose upper energy is not above the lower energy are skipped only after
                // their record has been read, so the file position stays in step.
                if (nu <= 0.0) continue;
                pair(keys, eu, k, nu, moment);
            }
        }
        // Back to this block's header, for a next block pair with the same upper block.
        for (std::int32_t b = 0; b <= n; ++b) upper_.backspace();
    }

    // One level pair with nu > 0: its strength and the derivatives, its precision, the merge with the
    // assignments, the sums and the listings.
    void pair(const PairKeys& keys, double eu, std::int32_t k, double nu, double moment) {
        const double el = nq_.ENINF(k);
        // This is the spin weight of species C'' times the Boltzmann factor of the lower energy.
        // The absolute value keeps the exponent negative, so g never exceeds the spin weight.
        const double g =
            mod_com_spin::spin[static_cast<std::size_t>(keys.species - 1)] * std::exp(-std::abs(units::kC2 * el / temperature_));
        double scal = 0.0;
        // For polarizability the strength is g·M² and the derivatives are g·DERT without a 2M
        // factor. For dipole, f adds (1 − exp(−c2·ν/T))·ν·coef_, and since M is linear in the
        // parameters the derivative of M²·f is 2·M·f·DERT.
        if (pol_) {
            scal = g * moment * moment;
            for (std::int32_t l = 1; l <= nbopt_; ++l) nq_.DERS(l) = g * nq_.DERT(l);
        } else {
            const double f = (1.0 - std::exp(-units::kC2 * nu / temperature_)) * nu * g * coef_;
            scal = moment * moment * f;
            for (std::int32_t l = 1; l <= nbopt_; ++l) nq_.DERS(l) = 2.0 * moment * f * nq_.DERT(l);
        }
        // Derivative of the calculated strength for fitted parameter q, taken from operator
        // IXCL(q).
        for (std::int32_t q = 1; q <= nbfit_; ++q) d_[static_cast<std::size_t>(q)] = nq_.DERS(nq_.IXCL(q));
        double sdcal = 0.0, variance = 0.0;
        if (precision_) {
            if (scal == 0.0) {
                // A zero strength gives the sentinel precision of 999.999 percent.
                sdcal = 999.999;
            } else {
                double v = 0.0;
                // This is the quadratic form d'Vd over one triangle of VACO, with off-diagonal
                // terms doubled. For example, d = (1, 2), diagonal (1e-6, 2e-6) and off-diagonal 0
                // give v = 9e-6; with scal 0.1, sdcal = 100·0.003/0.1 = 3 percent.
                for (std::int32_t q = 1; q <= nbfit_; ++q) {
                    const double dq = d_[static_cast<std::size_t>(q)];
                    v += dq * dq * nq_.VACO(q, q);
                    for (std::int32_t mm = q + 1; mm <= nbfit_; ++mm)
                        v += 2.0 * dq * d_[static_cast<std::size_t>(mm)] * nq_.VACO(mm, q);
                }
                variance = v;
                sdcal = 100.0 * std::sqrt(v) / scal;
            }
        }

        Listed p;
        p.keys = &keys;
        p.eu = eu;
        p.el = el;
        p.k = k;
        p.nu = nu;
        p.scal = scal;
        p.sdcal = sdcal;
        p.variance = variance;

        // Merge: pass over the lines behind the pair.
        while (cur_ && cur_->keys() < keys.keys()) cur_ = next_assignment();
        if (!cur_ || cur_->keys() != keys.keys()) {
            handle(p, nullptr);  // unmatched: the current line stays for the next pair
            return;
        }
        // Matched, and again for each following line with the same keys.
        while (cur_ && cur_->keys() == keys.keys()) {
            const Asg a = *cur_;
            handle(p, &a);
            cur_ = next_assignment();
        }
    }

    // Holds the values of one pair, shared by all its assignment lines. keys points at the
    // caller's PairKeys and is valid only during that pair() call.
    struct Listed {
        const PairKeys* keys = nullptr;
        double eu = 0, el = 0, nu = 0, scal = 0, sdcal = 0;
        double variance = 0;  // d' V d of the calculated strength (with the variances only)
        std::int32_t k = 0;
    };

    // One pair with its observation (none: a = nullptr): the normal equations, the statistics, the
    // listings.
    void handle(const Listed& p, const Asg* a) {
        const double sexp = a ? a->sexp : 0.0;
        const double fexp = a ? a->fexp : 0.0;
        double sdexp = a ? a->sdfexp : 0.0;
        // A precision counts only when its value is nonzero and its mark is "+"; otherwise it is
        // zero. The position precision sdexp only goes to the listing.
        if (fexp == 0.0 || !a || a->fmark != "+") sdexp = 0.0;
        double psdexp = a ? a->sdsexp : 0.0;
        if (sexp == 0.0 || !a || a->smark != "+") psdexp = 0.0;
        // Deviation in percent of the calculated strength: sexp 0.02 and scal 0.025 give −20.
        const double pct = p.scal == 0.0 ? 999.999 : 100.0 * (sexp - p.scal) / p.scal;
        const double s = sexp * psdexp / 100.0;
        // Fitted only within the threshold (50 percent by default) and with an absolute
        // uncertainty above 1e-8. For example, sexp 0.02 at 5 percent gives s = 0.001 and w = 1e6.
        if (a && std::abs(pct) <= thres_ && sexp != 0.0 && psdexp != 0.0 && s * s > 1e-16) {
            const double w = 1.0 / (s * s);
            const double r = sexp - p.scal;
            ++nfit_;
            ss0_ += w;
            ss1_ += w * r * r;
            auto& st = m_.stats;
            const std::int32_t ju = p.keys->ju;
            const std::int32_t u = nq_.NUSVSU(1);
            // Each fitted datum goes into the slot of its upper level's largest sublevel (skipped
            // when there is none) and into slot 0 of that J'.
            for (std::int32_t slot : {u, 0}) {
                if (slot == u && u < 1) continue;
                st.NFJS(ju, slot) += 1;
                st.SMJS(ju, slot) += w * pct;
                st.SPOIS(ju, slot) += w;
                st.SPRORS(ju, slot) += w * pct * pct;
            }
            // Adds the row d_ with weight w and residual r to the normal equations.
            normal::add_datum(nq_.AS, nq_.YS, d_.data(), nbfit_, w, r);
            check_sums(nq_.AS, nq_.YS, [&] { return pair_place(); });
            // The statistics add up parts of the w pct and w pct^2 of the data; this total bounds them all.
            pct_sum_ += w * pct * pct;
            computed("SUM OF WEIGHTED SQUARED DEVIATIONS", pct_sum_);
        }
        // Pairs with no observed position and a calculated strength below the listing cut-off are
        // not written. Every pair with an observed position is written.
        if (fexp == 0.0 && p.scal < cutoff_) return;
        list(p, a, fexp, sdexp, sexp, psdexp, pct);
    }

    void list(const Listed& p, const Asg* a, double fexp, double sdexp, double sexp, double psdexp, double pct) {
        const PairKeys& kk = *p.keys;
        const normal::LevelLabel up{kk.ju, kk.cu, kk.pu, kk.nu};
        const normal::LevelLabel low{kk.jl, kk.cl, kk.pl, kk.nl};
        const std::string branch = normal::branch_label(kk.ju, kk.jl);
        const bool shown = mix_ >= 1;

        normal::PredictionLine l;
        // fexp is nonzero only with an assignment, so a is set here. The listed position is the
        // value as read, before division by b_.
        l.fexp = fexp != 0.0 ? a->fexp_read : 0.0;
        l.fmark = a ? a->fmark : " ";
        l.unit = a ? a->unit : " ";
        l.code = a ? a->code : "     ";
        // Precisions are listed in thousandths of the read unit. Since sdfexp was fprec/b_, this
        // gives fprec·1000, for example 0.5 for 0.0005.
        l.sdexp = sdexp * b_ * 1000.0;
        check_precision_model(kk.ju, [&] { return pair_place(); });
        l.sdtheo = theoretical_precision(prec_p_, prec_e_, kk.ju) * 1000.0 * b_;
        // Without an observed position fexp is 0, and this becomes −ν·b_·1000.
        l.exp_calc = (fexp - p.nu) * b_ * 1000.0;
        l.fcal = p.nu * b_;
        l.sdcal = 0.0;
        l.upper = up;
        l.eup = p.eu;
        // The top sublevel is shown only when mix_ is at least 1, although the statistics always
        // use NUSVSU(1).
        l.top_sublevel = shown ? nq_.NUSVSU(1) : 0;
        l.top_percent = shown ? nq_.IPCSUP(1) : 0;
        l.branch = branch;
        l.lower = low;
        // Huge energies overflow their difference, huge moments the strength, a tiny strength the ratio.
        computed("CALCULATED POSITION", l.fcal);
        computed("OBSERVED MINUS CALCULATED POSITION", l.exp_calc);
        computed("THEORETICAL PRECISION", l.sdtheo);
        computed("EXPERIMENTAL PRECISION", l.sdexp);
        computed("CALCULATED STRENGTH", p.scal);
        computed("OBSERVED MINUS CALCULATED STRENGTH", pct);
        // Huge derivatives or variances overflow the quadratic form, a tiny strength the ratio. Parameters
        // redundant to working precision can leave the form below zero by rounding: no precision to show
        // then.
        computed("VARIANCE OF THE CALCULATED STRENGTH", p.variance);
        if (p.variance >= 0.0) computed("PRECISION OF THE CALCULATED STRENGTH", p.sdcal);
        normal::write_position_line(pred_, l);

        // The intensity-mix line is written only for observed positions, followed by the mix_
        // largest upper sublevels.
        if (fexp != 0.0) {
            normal::IntensityMixLine x;
            x.unit = l.unit;
            x.smark = a->smark;
            x.fexp = l.fexp;
            x.fcal = l.fcal;
            x.exp_calc = l.exp_calc;
            x.sexp = sexp;
            x.scal = p.scal;
            x.exp_calc_pct = pct;
            x.branch = branch;
            x.lower = low;
            x.upper = up;
            normal::write_intensity_mix_line(mix_out_, x);
            std::vector<std::int32_t> subs, pcts;
            for (std::int32_t r = 1; r <= mix_; ++r) {
                subs.push_back(nq_.NUSVSU(r));
                pcts.push_back(nq_.IPCSUP(r));
            }
            normal::write_percentages(mix_out_, subs, pcts);
        }

        normal::StrengthLine s;
        s.sexp = sexp;
        s.smark = a ? a->smark : " ";
        s.unit = l.unit;
        s.code = l.code;
        s.sdexp = psdexp;
        s.exp_calc = pct;
        s.scal = p.scal;
        // A negative variance gives no precision in the strength line.
        s.sdcal = p.variance >= 0.0 ? p.sdcal : normal::kNoPrecision;
        s.lower = low;
        s.elow = p.el;
        // The lower level's largest sublevel and its percentage, as found in lower_table.
        s.low_sublevel = nq_.JCENTI(p.k);
        s.low_percent = nq_.IPCENI(p.k);
        normal::write_strength_line(pred_, s);
    }

    // Where the values of a level pair come from: its record of the transition file, read last.
    std::string pair_place() const { return InputPlace::record(td_.name, td_.record).text(); }
    // A value of the level pair computed from the level and transition files, before it is written.
    void computed(std::string_view what, double v) {
        check_computed(run_.stopper(), what, v, [&] { return pair_place(); });
    }

    // ---- totals: the sums of normal_eq.t, the counts, the statistics
    void totals() {
        write_sums(nq_.AS, nq_.YS);
        // Fitted count and progress go to standard output.
        fio::print(kProgressFmt, last_j_ - 1, jmax_);
        fio::print(kFittedCountFmt, nfit_);
        statistics();
    }

    void statistics() {
        auto& st = m_.stats;
        fio::write(stat_, normal::kStatisticsTitleFmt);
        for (std::int32_t s = 1; s <= nsvu_; ++s) {
            // A sublevel is skipped when cumulate_sublevel returns 0, and only J values with data
            // in that sublevel get a line.
            const std::int32_t n = st.cumulate_sublevel(s, jmax_);
            if (n == 0) continue;
            normal::write_sublevel_head(stat_, n, s);
            for (std::int32_t j = 0; j <= jmax_; ++j)
                if (st.NFJS(j, s) != 0) statistics_line(j, s, st.NCUS, st.SPCUS, st.ECUS);
        }
        normal::write_global_head(stat_);
        std::int32_t n = 0;
        double sp = 0.0, ec = 0.0;
        // The global cumulative figures add slots 1 to nsvu_ over J up to j, not slot 0. Lines are
        // written only for J values with data in slot 0.
        for (std::int32_t j = 0; j <= jmax_; ++j) {
            const auto u = static_cast<std::size_t>(j);
            for (std::int32_t s = 1; s <= nsvu_; ++s) {
                n += st.NFJS(j, s);
                sp += st.SPOIS(j, s);
                ec += st.SPRORS(j, s);
            }
            st.NCU0[u] = n;
            st.SPCU0[u] = sp;
            st.ECU0[u] = ec;
        }
        for (std::int32_t j = 0; j <= jmax_; ++j)
            if (st.NFJS(j, 0) != 0) statistics_line(j, 0, st.NCU0, st.SPCU0, st.ECU0);
    }

    template <class Counts, class Sums>
    void statistics_line(std::int32_t j, std::int32_t s, const Counts& ncu, const Sums& spcu, const Sums& ecu) {
        auto& st = m_.stats;
        const auto u = static_cast<std::size_t>(j);
        normal::StatisticsLine line;
        line.j = j;
        line.count = st.NFJS(j, s);
        line.precision = 0.0;
        line.cumulative_count = ncu[u];
        // This is called only when NFJS is nonzero, so SPOIS is a sum of positive weights. partial
        // is the weighted RMS of pct and mean its weighted mean: two data with w = 1 at 10 and −10
        // give mean 0 and partial 10.
        line.partial = std::sqrt(st.SPRORS(j, s) / st.SPOIS(j, s));
        line.mean = st.SMJS(j, s) / st.SPOIS(j, s);
        line.cumulative = std::sqrt(ecu[u] / spcu[u]);
        normal::write_intensity_statistics_line(stat_, line);
    }

    // ---- end
    int finish() {
        // The moment file is closed here; close_files handles the rest before the run finishes.
        td_.in.close();
        close_files();
        return run_.finish();
    }

    mod_main_nqabs& m_;
    mod_com_nqabs& nq_;

    std::string order_token_, para_name_;
    // temperature_ sets both the partition function and the Boltzmann factor. Unobserved pairs
    // calculated below cutoff_ are not listed.
    double temperature_ = 0.0, cutoff_ = 0.0;
    std::int32_t nbopt_ = 0;
    bool pol_ = false, para_ = false;
    // Largest absolute strength deviation in percent for a datum to be fitted.
    double thres_ = 50.0;
    // Partition function, and the dipole strength factor derived from it in clear().
    double q_ = 0.0, coef_ = 0.0;

    fio::TextReader para_in_;
    NqSource td_;

    // Number of lower levels tabulated; the last entry also feeds the missing-block message.
    std::int32_t neni_ = 0;
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> lower_blocks_;  // code -> first entry, count
    std::optional<Asg> cur_;
    TopSublevels top_;
    // Derivatives of the current pair's strength with respect to the fitted parameters, reused for
    // each pair.
    std::vector<double> d_;
    std::int32_t last_j_ = 0;
    double pct_sum_ = 0.0;  // sum of w pct^2 over the fitted data
};

}  // namespace

// Builds the step on the shared state and runs it once, returning run()'s status.
int run_nq_abs(mod_main_nqabs& m) {
    NqAbs r(m);
    return r.run();
}

}  // namespace vorn::fenrik
