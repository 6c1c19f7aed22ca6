#include "packages/Kalt/prog/ssp/job_chain.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/cubic/gcoef.hpp"
#include "common/fio/format.hpp"
#include "common/fio/text.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/run.hpp"
#include "packages/Kalt/prog/mod/mod_com_fp.hpp"
#include "packages/Kalt/prog/mod/mod_main_job.hpp"
#include "packages/Kalt/prog/ssp/job_levels.hpp"

namespace vorn::kalt {

namespace {

constexpr const char* kArgu = "control_argu";
constexpr int kPathWidth = 120;   // skeleton path and parameter file name
constexpr int kMdlmax = 100;      // skeleton directory
constexpr std::string_view kIncomplete = " !!! INCOMPLETE CONTROL FILE";



// One polyad as the scheme line describes it, with the values derived from it.
struct Polyad {
    std::string label = fio::blanks(3);   // "P2 "
    std::string order = fio::blanks(12);  // Hamiltonian order label, "D" and one digit per polyad
    std::array<std::string, 4> max_text{fio::blanks(2), fio::blanks(2), fio::blanks(2), fio::blanks(2)};
    int number = 0;                  // column 2 of the label
    std::array<int, 4> vmax{};       // mode maxima
    std::string count_label;         // level-count label of the polyad
};

// What the job description and the scheme line give.
struct Job {
    std::string skeleton_path = fio::blanks(kPathWidth);
    std::string param_file = fio::blanks(kPathWidth);
    std::int32_t jmax = 0;
    long jmax_line = 0;                  // its line in control_argu
    std::int64_t jext = 0;               // extended J limit
    bool short_form = true;              // NBARG2 = 1
    std::array<double, 5> reals{};       // frequency limits, temperatures, intensity lower limit
    bool defps = false;
    std::string pol_state = fio::blanks(4);
    bool deffpv = false;
    bool defabu = false;
    std::int32_t molecule = 0;
    std::int32_t isotope = 0;
    double spin = 0.0;
    std::string skeleton_dir = fio::blanks(kMdlmax);
    Polyad upper, lower;
    std::string moment_order = fio::blanks(12);
    std::string kind = fio::blanks(3);
    bool niv = false;                    // levels-only mode
};

// Reads one free-form number from the next line(s) of control_argu; false at end of file. A real must be
// finite, as every real setting of a control file: it is copied into the control files of the chain.
// `what` names the setting in the message of a real that is not.
template <class T>
bool read_number(RunFrame& run, std::string_view what, T& v) {
    return run.read_control_list_or_end(named(what, v));
}

// The names of the five reals of lines 5 to 9.
constexpr std::array<std::string_view, 5> kRealNames = {"LOWER FREQUENCY LIMIT", "UPPER FREQUENCY LIMIT",
                                                        "VIBRATIONAL TEMPERATURE", "ROTATIONAL TEMPERATURE",
                                                        "INTENSITY LOWER LIMIT"};

// An optional keyword item: a line whose first 10 characters are the keyword followed by blanks, then
// its value line (`what` names the value). A line that is not the keyword is stepped back over. False at
// end of file.
bool keyword_item(RunFrame& run, std::string_view keyword, std::string_view what, bool& present, double& value) {
    std::string word = fio::blanks(10);
    if (fio::read(run.control(), "(20A)", word) != fio::ReadStatus::Ok) return false;
    if (word == std::string(keyword) + fio::blanks(10 - static_cast<int>(keyword.size()))) {
        present = true;
        if (!read_number(run, what, value)) run.stop({kIncomplete});
    } else {
        run.control().backspace();
    }
    return true;
}

void read_job_description(RunFrame& run, ChainEnd end, Job& job) {
    run.start(kArgu);
    run.read_control("(20A)", job.skeleton_path);
    run.read_control("(20A)", job.param_file);
    if (!read_number(run, "J LIMIT", job.jmax)) run.stop({kIncomplete});
    job.jmax_line = run.control().line_number();

    // Line 5 decides the form: the short form ends after line 4.
    if (!read_number(run, kRealNames[0], job.reals[0])) return;
    for (int i = 1; i < 5; ++i)
        if (!read_number(run, kRealNames[static_cast<std::size_t>(i)], job.reals[static_cast<std::size_t>(i)]))
            run.stop({kIncomplete});
    job.short_form = false;

    // Optional items, in this order; the end of the file ends them.
    if (fio::read(run.control(), "(20A)", job.pol_state) != fio::ReadStatus::Ok) return;
    if (job.pol_state[0] == 'R') {
        job.defps = true;
    } else {
        job.pol_state = fio::blanks(4);
        run.control().backspace();
    }
    if (!keyword_item(run, "fpvib", "FPVIB", job.deffpv, mod_com_fp::FPVIB)) return;
    if (!keyword_item(run, "abund", "ABUND", job.defabu, mod_com_fp::ABUND)) return;
    if (end == ChainEnd::Bandc) return;  // jobl reads nothing after the "abund" item
    if (!read_number(run, "MOLECULE NUMBER", job.molecule)) return;
    if (!read_number(run, "ISOTOPE NUMBER", job.isotope)) return;
    read_number(run, "SPIN VALUE", job.spin);
}

// Skeleton directory: the characters of the skeleton path before its last "/", blank-padded.
void derive_skeleton_dir(RunFrame& run, Job& job) {
    const auto slash = job.skeleton_path.rfind('/');
    if (slash == std::string::npos) return;  // 100 blanks
    const int length = static_cast<int>(slash);
    if (length > kMdlmax) {
        fio::print("(' !!! PARAMETER FILE DIRECTORY NAME TOO LONG',/,   ' !!! MDLMAX EXCEEDED : ',I8,' > ',I8           )",
                   length, kMdlmax);
        run.stop();
    }
    job.skeleton_dir = job.skeleton_path.substr(0, slash) + fio::blanks(kMdlmax - length);
}

// The largest J limit that every program of the chain takes. The G-coefficient tables of enelem end at
// J = 199 (eigvl would take 200), and the files of the lower polyad run to the extended limit; muelem and
// alelem take 198. A levels-only job runs the upper polyad's programs alone, to the J limit itself.
std::int64_t largest_j_limit(const Job& job) {
    constexpr std::int64_t kPolyadMaxJ = cubic::mod_com_lg::MXJG;
    constexpr std::int64_t kMomentMaxJ = 198;
    const bool niv = job.short_form && job.kind != "str";
    if (niv) return kPolyadMaxJ;
    return std::min(kPolyadMaxJ - (job.jext - job.jmax), kMomentMaxJ);
}

// The scheme line (line 3) of the parameter file, then the model kind and the polyad numbers and maxima.
void read_scheme_line(RunFrame& run, Job& job) {
    const std::string name(fio::trim(job.param_file));
    fio::TextReader in;
    std::string skip;
    Polyad& up = job.upper;
    Polyad& lo = job.lower;
    if (name.empty() || !in.open(name) || !in.next_record(skip) || !in.next_record(skip) ||
        fio::read(in, "(20A)", up.label, up.order, up.max_text, lo.label, lo.order, lo.max_text, job.moment_order,
                  job.kind) != fio::ReadStatus::Ok)
        run.stop({" !!! PARAMETER FILE ERROR"});
    in.close();

    if (job.kind == "dip" || job.kind == "str")
        job.jext = static_cast<std::int64_t>(job.jmax) + 1;
    else if (job.kind == "pol")
        job.jext = static_cast<std::int64_t>(job.jmax) + 2;
    else
        run.stop({" !!! NEITHER dip NOR pol NOR str"});
    // The programs of the chain refuse a J limit they cannot treat: refused here, before anything is
    // written, with the largest they all take.
    const std::int64_t largest = largest_j_limit(job);
    if (job.jmax > largest)
        run.stop({fio::format("(' !!! J LIMIT TOO LARGE IN ',A,' LINE ',I0,' : ',I0,' > ',I0)", kArgu, job.jmax_line,
                              job.jmax, largest)});

    // The polyad number (column 2 of the label, "(I1)") and the maxima ("(I2)") must read as numbers.
    for (Polyad* p : {&up, &lo}) {
        std::int32_t n = 0;
        bool ok = fio::read_str(p->label.substr(1, 1), "(I1)", n) == fio::ReadStatus::Ok;
        p->number = n;
        for (std::size_t k = 0; k < 4 && ok; ++k) {
            const auto v = mode_maximum(p->max_text[k]);
            ok = v.has_value();
            if (ok) p->vmax[k] = *v;
        }
        if (!ok) run.stop_read_error(name, 3);
    }
    job.niv = job.short_form && job.kind != "str";
}

// Where the control files of a chain go: written, or only listed by name (a dry run, `plan` set).
struct ChainTarget {
    RunFrame& run;
    std::vector<std::string>* plan = nullptr;
};

// A control file of the chain: one value per line, texts at their full width with "(20A)", numbers
// list-directed. Nothing is written in a dry run.
class ChainFile {
public:
    ChainFile(ChainTarget& to, const std::string& name) {
        if (to.plan)
            to.plan->push_back(name);
        else if (!w_.open(name))
            to.run.stop({" !!! OUTPUT CONTROL FILE ERROR"});
    }
    void text(std::string_view s) { fio::write(w_, "(20A)", s); }
    void integer(std::int64_t v) { fio::write_list(w_, static_cast<long long>(v)); }
    void real(double v) { fio::write_list(w_, v); }

private:
    fio::TextWriter w_;
};

// The levels of polyads P0 .. Pn of a polyad with its maxima: per polyad its level-count label, in enform
// files its order line (first character of the order label and its character ip+2), and four lines per
// level.
void polyad_block(mod_main_job& m, ChainFile& f, const Polyad& p, bool order_lines) {
    for (int ip = 0; ip <= p.number; ++ip) {
        std::string label;
        int nlev = 0;
        cv1234_(m, ip, p.vmax, label, nlev);
        f.text(label);
        if (order_lines) f.text(p.order.substr(0, 1) + p.order.substr(static_cast<std::size_t>(ip) + 1, 1));
        for (int i = 1; i <= nlev; ++i)
            for (int k = 1; k <= 4; ++k) f.text(m.job.V1234(k, i).view());
    }
}

// The control files of one chain, in the order the chain runs them.
class ChainWriter {
public:
    ChainWriter(ChainTarget& to, mod_main_job& m, ChainEnd end, const Job& job)
        : to_(to), m_(m), end_(end), job_(job), title_(mod_com_fdate::FDATE) {}

    void write() {
        const Polyad& up = job_.upper;
        const Polyad& lo = job_.lower;
        const bool intra = up.label == lo.label;
        if (!intra || job_.niv) {
            enform("control_enform_sup", up);
            opscan_h(up);
            rdux("control_rdux_sup", up);
            polyad_files("sup", up, job_.jmax);
            if (job_.niv) return;
        }
        enform("control_enform_inf", lo);
        if (intra) opscan_h(lo);
        opscan_tm();
        rdux("control_rdux_inf", lo);
        polyad_files("inf", lo, job_.jext);
        moment_model();
        {
            ChainFile f(to_, pol() ? "control_alelem" : "control_muelem");
            transition_lines(f);
        }
        if (job_.kind == "str") {
            ChainFile f(to_, "control_fzlevs");
            transition_lines(f);
            f.text(job_.param_file);
            return;
        }
        linemo();
        trans();
        band_list();
    }

private:
    bool pol() const { return job_.kind == "pol"; }

    // Basis, matrix elements and levels of one polyad: qnsets, enelem and eigvl files.
    void polyad_files(const std::string& suffix, const Polyad& p, std::int64_t j) {
        for (const char* prog : {"control_qnsets_", "control_enelem_", "control_eigvl_"}) {
            ChainFile f(to_, prog + suffix);
            f.text(title_);
            f.text(p.label);
            f.text(p.count_label);
            f.text(p.order);
            f.integer(j);
            if (std::string_view(prog) == "control_eigvl_") f.text(job_.param_file);
        }
    }
    void opscan_h(const Polyad& p) {
        ChainFile f(to_, "control_opscan_h");
        f.text(title_);
        f.text(p.label);
        f.text(p.order);
        f.text(job_.skeleton_dir);
        f.text(job_.param_file);
    }
    void opscan_tm() {
        ChainFile f(to_, "control_opscan_tm");
        for (std::string_view s : {std::string_view(title_), std::string_view(job_.upper.label),
                                   std::string_view(job_.upper.order), std::string_view(job_.lower.label),
                                   std::string_view(job_.moment_order), std::string_view(job_.kind),
                                   std::string_view(job_.skeleton_dir), std::string_view(job_.param_file)})
            f.text(s);
    }
    void rdux(const std::string& name, const Polyad& p) {
        ChainFile f(to_, name);
        f.text(title_);
        f.text(p.label);
        f.text(p.count_label);
        f.text(p.order);
        f.text(job_.param_file);
    }
    void enform(const std::string& name, const Polyad& p) {
        ChainFile f(to_, name);
        f.text(title_);
        f.text(p.label);
        polyad_block(m_, f, p, true);
    }
    // The transition-moment model: alform for a polarizability, muform otherwise.
    void moment_model() {
        ChainFile f(to_, pol() ? "control_alform" : "control_muform");
        f.text(title_);
        f.text(job_.upper.label);
        polyad_block(m_, f, job_.upper, false);
        f.text(job_.lower.label);
        polyad_block(m_, f, job_.lower, false);
        f.text(job_.moment_order);
    }
    // The lines shared by the transition files: muelem/alelem, then fzlevs or linemo.
    void transition_lines(ChainFile& f) {
        f.text(title_);
        f.text(job_.upper.label);
        f.text(job_.upper.count_label);
        f.text(job_.lower.label);
        f.text(job_.lower.count_label);
        f.text(job_.moment_order);
        f.integer(job_.jmax);
    }
    void linemo() {
        ChainFile f(to_, "control_linemo");
        transition_lines(f);
        f.text(job_.param_file);
        f.text(job_.kind);
        if (job_.defps) f.text(job_.pol_state);
    }
    void trans() {
        ChainFile f(to_, "control_trans");
        f.text(title_);
        f.text(job_.upper.label);
        f.text(job_.lower.label);
        f.text(job_.moment_order);
        f.integer(job_.jmax);
        f.text("range");
        f.real(job_.reals[0]);
        f.real(job_.reals[1]);
        if (pol()) f.text(job_.kind);
    }
    void band_list() {
        ChainFile f(to_, end_ == ChainEnd::Bandh ? "control_bandh" : "control_bandc");
        f.text(title_);
        for (double r : job_.reals) f.real(r);
        if (job_.deffpv) {
            f.text("fpvib");
            f.real(mod_com_fp::FPVIB);
        }
        if (job_.defabu) {
            f.text("abund");
            f.real(mod_com_fp::ABUND);
        }
        if (end_ == ChainEnd::Bandh) {
            f.integer(job_.molecule);
            f.integer(job_.isotope);
            f.real(job_.spin);
        }
    }

    ChainTarget& to_;
    mod_main_job& m_;
    ChainEnd end_;
    const Job& job_;
    const std::string& title_;
};

void write_chain(ChainTarget& to, mod_main_job& m, ChainEnd end, const Job& job) {
    ChainWriter(to, m, end, job).write();
}

}  // namespace

int run_job_chain(ChainEnd end) {
    mod_main_job m;
    m.alloc_all();
    RunFrame run(end == ChainEnd::Bandh ? "JOBH" : "JOBL");
    Job job;
    read_job_description(run, end, job);
    run.close_control();
    derive_skeleton_dir(run, job);
    read_scheme_line(run, job);

    int nlev = 0;
    cv1234_(m, job.upper.number, job.upper.vmax, job.upper.count_label, nlev);
    cv1234_(m, job.lower.number, job.lower.vmax, job.lower.count_label, nlev);

    // No control file of the chain may replace the parameter file it is made from.
    std::vector<std::string> plan;
    ChainTarget dry{run, &plan};
    write_chain(dry, m, end, job);
    for (const std::string& name : plan) run.check_output_name(name, {std::string(fio::trim(job.param_file))});

    ChainTarget files{run};
    write_chain(files, m, end, job);
    run.check_outputs();

    // The answer to the caller replaces the job description once the whole chain is written.
    fio::TextWriter answer;
    if (!answer.open(kArgu)) run.stop({kIncomplete});
    fio::write(answer, "(20A)", std::string(job.upper.label == job.lower.label ? "intra " : "inter "), job.kind);
    answer.close();
    return run.finish();
}

}  // namespace vorn::kalt
