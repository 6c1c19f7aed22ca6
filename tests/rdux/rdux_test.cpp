// rdux run in scratch directories. The model MH_P1_D20 was written by the model-file writer; Pa_P1 and
// the expected pruned copies are laid out by data/make_data.py from the text rules of the pruning. Each
// run is checked byte for byte (console, copies, list file) and, independently, by parsing the copies
// back: the model with the model-file reader, the parameter file with the parameter-file reader, every
// remaining operator matched with its own value.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/fio/textfile.hpp"
#include "common/model/mh_file.hpp"
#include "common/param/param_file.hpp"
#include "tests/support/program_run.hpp"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

const std::string kTitle = "rdux test run";
const std::string kBanner = "\nRDUX   : " + pad(kTitle, 32) + "\n";
const std::string kStop = " !!! RDUX   : STOP ON ERROR\n\n";
const std::string kModel = "MH_P1_D20";
const std::string kPar = "Pa_P1";
constexpr std::size_t kName = 41;  // Kalt name field

std::string names(const std::string& par = kPar, const std::string& model = kModel) {
    return " <  " + par + "\n <  " + model + "\n >> " + par + "_rdux_temp\n >> " + model + "_rdux_temp\n >> rdux_temp\n";
}

std::string rtrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Line number (1-based) of the first line containing `what`.
std::size_t line_of(const std::vector<std::string>& lines, const std::string& what) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(what) != std::string::npos) return i + 1;
    ADD_FAILURE() << "no line with " << what;
    return 0;
}

vorn::param::ParamFile read_par(const fs::path& p) {
    fio::TextReader in(p.string());
    vorn::param::ParamFile pf;
    EXPECT_EQ(vorn::param::read_file(in, vorn::param::Layout::of(vorn::Package::Kalt), pf), fio::ReadStatus::Ok) << p;
    return pf;
}

vorn::model::MhFile read_model(const fs::path& p) {
    vorn::model::MhFile mh;
    std::string err;
    EXPECT_TRUE(vorn::model::read_mh(p.string(), mh, err)) << err;
    return mh;
}

bool same_value(double a, double b) { return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b)); }

class Rdux : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        copy_data(kModel);
        copy_data(kPar);
        control();
    }
    void control(const std::string& levels = "N2", const std::string& par = kPar, const std::string& polyad = "P1",
                 const std::string& order = "D20") {
        put("control", kTitle + "\n" + polyad + "\n" + levels + "\n" + order + "\n" + par + "\n");
    }
    std::vector<std::string> lines(const std::string& name) const { return split_lines(get(name)); }
    void put_lines(const std::string& name, const std::vector<std::string>& l) { put(name, join_lines(l)); }

    // Every file of the scratch directory with its contents.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> s;
        for (const auto& e : fs::directory_iterator(dir_)) s[e.path().filename().string()] = get(e.path().filename().string());
        return s;
    }

    // The pruned copies parsed back and matched against the inputs: the model keeps its structure, every
    // operator with a nonzero value (and only those) remains in both copies in the input order, each with
    // its own value, and both counts are the number kept. Returns the numbers of the kept operators.
    std::vector<int> check_pruned(const std::string& par = kPar) {
        const vorn::model::MhFile in = read_model(dir_ / kModel), out = read_model(dir_ / (kModel + "_rdux_temp"));
        const vorn::param::ParamFile pin = read_par(dir_ / par), pout = read_par(dir_ / (par + "_rdux_temp"));
        EXPECT_EQ(rtrim(out.stamp), rtrim(in.stamp));
        EXPECT_EQ(out.polyad, in.polyad);
        EXPECT_EQ(out.levels, in.levels);
        EXPECT_EQ(out.sublevel_lines, in.sublevel_lines);
        EXPECT_EQ(out.orders, in.orders);
        EXPECT_EQ(out.blocks.size(), in.blocks.size());
        for (std::size_t b = 0; b < std::min(out.blocks.size(), in.blocks.size()); ++b) {
            EXPECT_EQ(out.blocks[b].number, in.blocks[b].number);
            EXPECT_EQ(out.blocks[b].creation_line, rtrim(in.blocks[b].creation_line));
            EXPECT_EQ(out.blocks[b].annihilation_line, rtrim(in.blocks[b].annihilation_line));
            EXPECT_EQ(out.blocks[b].mark, in.blocks[b].mark);
            EXPECT_EQ(out.blocks[b].rotational_count, in.blocks[b].rotational_count);
            EXPECT_EQ(out.blocks[b].elements.size(), in.blocks[b].elements.size());
        }
        // The inputs pair model operator i with parameter i.
        EXPECT_EQ(static_cast<std::size_t>(in.operator_count), pin.h.ops.size());
        std::vector<int> want;
        for (std::size_t i = 0; i < pin.h.ops.size(); ++i)
            if (pin.h.ops[i].value != 0.0) want.push_back(static_cast<int>(i + 1));

        EXPECT_EQ(out.operator_count, static_cast<int>(want.size()));
        EXPECT_EQ(out.operators.size(), want.size());
        EXPECT_EQ(pout.h.count, static_cast<int>(want.size()));
        EXPECT_EQ(pout.h.ops.size(), want.size());
        std::vector<int> got;
        for (std::size_t k = 0; k < std::min(out.operators.size(), pout.h.ops.size()); ++k) {
            const int n = out.operators[k].number;
            got.push_back(n);
            if (n < 1 || n > static_cast<int>(pin.h.ops.size())) {
                ADD_FAILURE() << "operator number " << n << " not in the input";
                continue;
            }
            SCOPED_TRACE("operator " + std::to_string(n));
            EXPECT_EQ(out.operators[k].text, rtrim(in.operators[static_cast<std::size_t>(n - 1)].text));
            EXPECT_EQ(out.operators[k].codes, in.operators[static_cast<std::size_t>(n - 1)].codes);
            const vorn::param::Op& po = pout.h.ops[k];
            const vorn::param::Op& pi = pin.h.ops[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(std::stoi(po.name.substr(0, 4)), n) << "parameter line of another operator";
            EXPECT_EQ(po.name, pi.name);
            EXPECT_TRUE(same_value(po.value, pi.value)) << po.value << " " << pi.value;
            EXPECT_TRUE(same_value(po.sdev, pi.sdev));
        }
        EXPECT_EQ(got, want);
        // The T part is not pruned.
        EXPECT_EQ(pout.t.has_value(), pin.t.has_value());
        if (pout.t && pin.t) {
            EXPECT_EQ(pout.t->count, pin.t->count);
            EXPECT_EQ(pout.t->ops.size(), pin.t->ops.size());
            for (std::size_t k = 0; k < std::min(pin.t->ops.size(), pout.t->ops.size()); ++k) {
                EXPECT_EQ(pout.t->ops[k].name, pin.t->ops[k].name);
                EXPECT_TRUE(same_value(pout.t->ops[k].value, pin.t->ops[k].value));
            }
        }
        return got;
    }

    void expect_list(const std::string& par = kPar) {
        EXPECT_EQ(get("rdux_temp"), pad(par, 120) + "\n" + pad(kModel, 120) + "\n");
    }

    // Sets the value field of H operator line `i` (1-based) of the parameter file.
    void set_value(std::vector<std::string>& par, int i, const std::string& v18) {
        par[static_cast<std::size_t>(6 + i)].replace(kName, 18, v18);
    }
};

TEST_F(Rdux, DropsZeroAndMinusZeroKeepsTinyAndNaN) {
    put("rdux_temp", "list of an earlier run\n");
    ASSERT_EQ(run("rdux"), 0);
    EXPECT_EQ(out_, kBanner + names() + "\n");
    EXPECT_EQ(get(kPar + "_rdux_temp"), data_text("expected/Pa_P1_rdux_temp"));
    EXPECT_EQ(get(kModel + "_rdux_temp"), data_text("expected/MH_P1_D20_rdux_temp"));
    expect_list();
    // Inputs unchanged.
    EXPECT_EQ(get(kModel), data_text(kModel));
    EXPECT_EQ(get(kPar), data_text(kPar));
    // 0.0 (2, 5) and -0.0 (3) dropped; 1400, 1.0E-99 and NaN kept.
    EXPECT_EQ(check_pruned(), (std::vector<int>{1, 4, 6}));
    // The tiny value is rewritten with E18.11, the count lines carry the kept count.
    const auto p = lines(kPar + "_rdux_temp");
    EXPECT_EQ(p[4], "   3 Hamiltonian operators");
    EXPECT_EQ(p[8].substr(kName), " 0.10000000000E-98 0.2500000E-02");
    EXPECT_EQ(lines(kModel + "_rdux_temp")[line_of(lines(kModel), " ROVIBRONIC OPERATORS") - 1], "   3 ROVIBRONIC OPERATORS");
}

TEST_F(Rdux, RunningTwiceReplacesTheWorkFiles) {
    put(kPar + "_rdux_temp", "an older, longer work file\nwith a second line\n");
    ASSERT_EQ(run("rdux"), 0);
    const std::string par = get(kPar + "_rdux_temp"), model = get(kModel + "_rdux_temp");
    ASSERT_EQ(run("rdux"), 0);
    EXPECT_EQ(get(kPar + "_rdux_temp"), par);
    EXPECT_EQ(get(kModel + "_rdux_temp"), model);
    EXPECT_EQ(par, data_text("expected/Pa_P1_rdux_temp"));
    expect_list();
}

TEST_F(Rdux, WithoutZeroValuesTheModelCopyIsTheModelWithoutTrailingBlanks) {
    auto par = lines(kPar);
    for (int i : {2, 3, 5}) set_value(par, i, " 0.50000000000E+00");
    put_lines(kPar, par);
    ASSERT_EQ(run("rdux"), 0);
    std::vector<std::string> want;
    for (const std::string& l : lines(kModel)) want.push_back(rtrim(l));
    EXPECT_EQ(lines(kModel + "_rdux_temp"), want);
    const auto p = lines(kPar + "_rdux_temp");
    EXPECT_EQ(p[4], "   6 Hamiltonian operators");
    EXPECT_EQ(check_pruned(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // A zero in the T part stays.
    EXPECT_EQ(p[13 + 7], "   1 dipole operator one               0  0.00000000000E+00 0.0000000E+00");
}

TEST_F(Rdux, AllZeroLeavesEmptyOperatorLists) {
    auto par = lines(kPar);
    for (int i : {1, 4, 6}) set_value(par, i, "-0.00000000000E+00");
    put_lines(kPar, par);
    ASSERT_EQ(run("rdux"), 0);
    const auto m = lines(kModel + "_rdux_temp");
    const std::size_t at = line_of(lines(kModel), " ROVIBRONIC OPERATORS");
    ASSERT_EQ(m.size(), at + 1) << "the count line, an empty line, no operator line";
    EXPECT_EQ(m[at - 1], "   0 ROVIBRONIC OPERATORS");
    EXPECT_EQ(m[at], "");
    const auto p = lines(kPar + "_rdux_temp");
    EXPECT_EQ(p[4], "   0 Hamiltonian operators");
    EXPECT_EQ(p[7], "Transition moment part") << "the T part follows the seventh header line";
    EXPECT_TRUE(check_pruned().empty());
}

TEST_F(Rdux, HamiltonianParameterFileWithoutTPart) {
    auto par = lines(kPar);
    par.resize(13);
    put_lines(kPar, par);
    ASSERT_EQ(run("rdux"), 0);
    EXPECT_EQ(out_, kBanner + names() + "\n");
    auto want = split_lines(data_text("expected/Pa_P1_rdux_temp"));
    want.resize(10);
    EXPECT_EQ(lines(kPar + "_rdux_temp"), want);
    EXPECT_EQ(check_pruned(), (std::vector<int>{1, 4, 6}));
    expect_list();
}

// Sublevel lines are written at 58 characters: a shorter one (or an empty one) is padded, a longer one
// cut when its columns past 58 are blank; text past column 58 (a wider model's line) is kept.
TEST_F(Rdux, SublevelLinesAt58Columns) {
    auto model = lines(kModel);
    const std::size_t first = line_of(model, "VIBRATIONIC SUBLEVEL(S)") + 1;  // 0-based index of sublevel 1
    const std::string short_line = "     1  |[[[ 0(0,A1 )";
    const std::string exact = pad("     2  |[[[ 0(1,E  )", 58);
    const std::string longer = model[first + 2];  // 122 characters from the model writer
    model[first] = short_line;
    model[first + 1] = exact + std::string(20, ' ');  // blank past column 58
    model[first + 3] = "";
    put_lines(kModel, model);
    ASSERT_EQ(run("rdux"), 0);
    const auto m = lines(kModel + "_rdux_temp");
    EXPECT_EQ(m[first], pad(short_line, 58));
    EXPECT_EQ(m[first + 1], exact);
    EXPECT_EQ(longer.size(), 122u);
    EXPECT_EQ(m[first + 2], longer);
    EXPECT_EQ(m[first + 3], std::string(58, ' '));
    check_pruned();
}

// The number of levels decides where the sublevel count group is: five level lines and "N5".
TEST_F(Rdux, FiveLevels) {
    auto model = lines(kModel);
    const std::string extra = "     (v1;v2;v3;v4;v5;v6) = ( 0; 0; 0; 0; 0; 1)";
    model.insert(model.begin() + 9, 3, extra);
    put_lines(kModel, model);
    control("N5");
    ASSERT_EQ(run("rdux"), 0);
    const auto m = lines(kModel + "_rdux_temp");
    EXPECT_EQ(m[11], extra);
    EXPECT_EQ(m[12], "");
    EXPECT_EQ(m[13], "   4 VIBRATIONIC SUBLEVEL(S) :");
    EXPECT_EQ(read_model(dir_ / (kModel + "_rdux_temp")).levels.size(), 5u);
    EXPECT_EQ(check_pruned(), (std::vector<int>{1, 4, 6}));
}

// A polyad without levels ("N0", as jobh writes it for blank maxima): the seven head lines, then the
// sublevel count group.
TEST_F(Rdux, NoLevels) {
    auto model = lines(kModel);
    model.erase(model.begin() + 7, model.begin() + 9);
    put_lines(kModel, model);
    control("N0");
    ASSERT_EQ(run("rdux"), 0);
    const auto m = lines(kModel + "_rdux_temp");
    EXPECT_EQ(m[6], "");
    EXPECT_EQ(m[7], "");
    EXPECT_EQ(m[8], "   4 VIBRATIONIC SUBLEVEL(S) :");
    EXPECT_EQ(read_model(dir_ / (kModel + "_rdux_temp")).levels.size(), 0u);
    EXPECT_EQ(check_pruned(), (std::vector<int>{1, 4, 6}));
}

// ---- failures ----------------------------------------------------------------------------------------

class RduxFailure : public RowRun<Rdux> {
public:
    // Fixture access for the cases.
    using Rdux::lines;
    using Rdux::put_lines;
    using Rdux::snapshot;
    void remove(const std::string& name) { fs::remove(dir_ / name); }
    void edit(const std::string& name, const std::function<void(std::vector<std::string>&)>& f) {
        auto l = lines(name);
        f(l);
        put_lines(name, l);
    }
};

struct Failure {
    std::string name;
    std::function<void(RduxFailure&)> setup;
    std::string console;  // expected standard output
};

std::string after_names(const std::string& messages) { return kBanner + names() + messages + kStop; }

std::vector<Failure> failures() {
    return {
        {"no control file", [](RduxFailure& f) { f.remove("control"); }, " !!! ERROR OPENING CONTROL FILE\n" + kStop},
        {"empty control file", [](RduxFailure& f) { f.put("control", ""); }, " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"control file without parameter file",
         [](RduxFailure& f) { f.put("control", kTitle + "\nP1\nN2\nD20\n"); },
         kBanner + " !!! INCOMPLETE CONTROL FILE\n" + kStop},
        {"polyad label leaving the directory", [](RduxFailure& f) { f.control("N2", kPar, "../P1"); },
         kBanner + " !!! INVALID LABEL IN A FILE NAME : ../P1\n" + kStop},
        {"order label with a slash", [](RduxFailure& f) { f.control("N2", kPar, "P1", "D2/0"); },
         kBanner + " !!! INVALID LABEL IN A FILE NAME : D2/0\n" + kStop},
        {"level-count label without digits against a model with levels", [](RduxFailure& f) { f.control("N"); },
         after_names(" !!! ERROR READING MH_P1_D20 LINE 8\n")},
        {"negative level count", [](RduxFailure& f) { f.control("N-1"); },
         after_names(" !!! BAD NUMBER OF LEVELS IN CONTROL LINE 3 : -1\n")},
        {"level count not a number", [](RduxFailure& f) { f.control("NX1"); },
         after_names(" !!! ERROR READING control LINE 3\n")},
        {"missing model file", [](RduxFailure& f) { f.remove(kModel); }, after_names(" !!! ERROR OPENING MH_P1_D20\n")},
        {"missing parameter file", [](RduxFailure& f) { f.remove(kPar); }, after_names(" !!! ERROR OPENING Pa_P1\n")},
        // One level too few: the sublevel count group would start on the second level line (line 9).
        {"level count too small", [](RduxFailure& f) { f.control("N1"); },
         after_names(" !!! ERROR READING MH_P1_D20 LINE 9\n")},
        // One too many: it would start on the count line itself (line 11).
        {"level count too large", [](RduxFailure& f) { f.control("N3"); },
         after_names(" !!! ERROR READING MH_P1_D20 LINE 11\n")},
        {"negative element count",
         [](RduxFailure& f) {
             f.edit(kModel, [](auto& l) { l[line_of(l, "2 NON ZERO RME") - 1] = "   -2 NON ZERO RME"; });
         },
         after_names(" !!! ERROR READING MH_P1_D20 LINE 26\n")},
        {"operator count not a number",
         [](RduxFailure& f) { f.edit(kModel, [](auto& l) { l[line_of(l, "ROVIBRONIC OPERATORS") - 1][2] = 'x'; }); },
         after_names(" !!! ERROR READING MH_P1_D20 LINE 63\n")},
        {"model file ends inside a block", [](RduxFailure& f) { f.edit(kModel, [](auto& l) { l.resize(30); }); },
         after_names(" !!! INCOMPLETE MODEL FILE MH_P1_D20\n")},
        {"model file ends inside the operator list", [](RduxFailure& f) { f.edit(kModel, [](auto& l) { l.pop_back(); }); },
         after_names(" !!! INCOMPLETE MODEL FILE MH_P1_D20\n")},
        {"value not a number",
         [](RduxFailure& f) { f.edit(kPar, [](auto& l) { l[7].replace(kName, 18, " 0.14000000000E+0x"); }); },
         after_names(" !!! ERROR READING Pa_P1 LINE 8\n")},
        {"negative H count", [](RduxFailure& f) { f.edit(kPar, [](auto& l) { l[4].replace(0, 4, "  -6"); }); },
         after_names(" !!! ERROR READING Pa_P1 LINE 5\n")},
        {"negative T count", [](RduxFailure& f) { f.edit(kPar, [](auto& l) { l[17].replace(0, 4, "  -2"); }); },
         after_names(" !!! ERROR READING Pa_P1 LINE 18\n")},
        {"parameter file ends inside the H part", [](RduxFailure& f) { f.edit(kPar, [](auto& l) { l.resize(10); }); },
         after_names(" !!! INCOMPLETE PARAMETER FILE Pa_P1\n")},
        {"parameter file ends inside the T part", [](RduxFailure& f) { f.edit(kPar, [](auto& l) { l.pop_back(); }); },
         after_names(" !!! INCOMPLETE PARAMETER FILE Pa_P1\n")},
        {"H part with fewer operators than the model",
         [](RduxFailure& f) {
             f.edit(kPar, [](auto& l) {
                 l[4].replace(0, 4, "   5");
                 l.erase(l.begin() + 12);
             });
         },
         after_names(" !!! 6 OPERATORS IN THE MODEL FILE, 5 IN THE H PART OF THE PARAMETER FILE\n")},
        {"H part with more operators than the model",
         [](RduxFailure& f) {
             f.edit(kPar, [](auto& l) {
                 l[4].replace(0, 4, "   7");
                 l.insert(l.begin() + 12, l[12]);
             });
         },
         after_names(" !!! 6 OPERATORS IN THE MODEL FILE, 7 IN THE H PART OF THE PARAMETER FILE\n")},
        // A parameter file named like the model's work file would be replaced by it.
        {"parameter file named like the model work file",
         [](RduxFailure& f) {
             f.put(kModel + "_rdux_temp", slurp(data_path(kPar)));
             f.remove(kPar);
             f.control("N2", kModel + "_rdux_temp");
         },
         kBanner + names(kModel + "_rdux_temp") +
             " !!! WORK FILE WOULD REPLACE AN INPUT FILE : MH_P1_D20_rdux_temp\n" + kStop},
        {"parameter file is the model file", [](RduxFailure& f) { f.control("N2", kModel); },
         kBanner + names(kModel) + " !!! WORK FILES WOULD REPLACE EACH OTHER : MH_P1_D20_rdux_temp\n" + kStop},
    };
}

// Every failure stops with exit status 1 and its console lines and leaves every file as it was: the
// inputs, and the work files and list of an earlier run, are not touched (nor is a temporary left).
TEST(RduxFailures, TableOfCases) {
    for (const Failure& c : failures()) {
        SCOPED_TRACE(c.name);
        RduxFailure f;
        f.put("rdux_temp", "list of an earlier run\n");
        f.put(kPar + "_rdux_temp", "work file of an earlier run\n");
        f.put(kModel + "_rdux_temp", "work file of an earlier run\n");
        c.setup(f);
        const auto before = f.snapshot();
        EXPECT_EQ(f.run("rdux"), 1);
        EXPECT_EQ(f.out_, c.console);
        EXPECT_EQ(f.snapshot(), before);
    }
}

// A parameter file named like the list file is an input: it stays, and the run stops.
TEST_F(Rdux, ParameterFileNamedLikeTheListFile) {
    copy_data(kPar);
    fs::rename(dir_ / kPar, dir_ / "rdux_temp");
    control("N2", "rdux_temp");
    const auto before = snapshot();
    EXPECT_EQ(run("rdux"), 1);
    EXPECT_EQ(out_, kBanner + names("rdux_temp") + " !!! LIST FILE WOULD REPLACE AN INPUT FILE : rdux_temp\n" + kStop);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace vorn::test
