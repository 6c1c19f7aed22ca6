// texout on listings written by the programs and writers that produce them: nq_frq run in the scratch
// directory on D2h levels (species with parity, equal calculated positions, repeated assignments), then
// texout on its prediction.t, the tables equal to those data/make_chain_tables.f90 computes from the same
// levels and positions; and an intensity listing written through the shared intensity-listing writers,
// byte for byte the listing data/make_listings.f90 writes, whose tables are the committed ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fio/format.hpp"
#include "common/fio/textfile.hpp"
#include "common/normal/intensity_listings.hpp"
#include "tests/nq_frq/nq_frq_fixture.hpp"
#include "tests/support/normal_eq_files.hpp"

namespace vorn::test {
namespace {

constexpr double kGhz = 29.9792458, kMhz = 29979.2458;

// The levels and assignments of make_chain_tables.f90 (its comments tell the rows they give).
class FrequencyChain : public NqFrqRun {
protected:
    void SetUp() override {
        NqFrqRun::SetUp();
        parameter_file(1, 1);
        control_codes({4});
        auto lvl = [](double e) { return EdLevel{e, {1.0}, {100}, {}}; };
        EdFile low = ed_file(levels::kEdFenrik, 1, " 0.0 0");
        low.sublevels = {ed_sublevel_text("000000000000", "GROUND")};
        low.blocks = {{0, 1, 1, {lvl(0.0)}}, {1, 2, 2, {lvl(2.0)}}, {2, 1, 1, {lvl(6.0)}}};
        ed("ED_P0_", low);
        EdFile up = ed_file(levels::kEdFenrik, 1, " 0.0 0");
        up.sublevels = {ed_sublevel_text("100000000000", "V1")};
        up.blocks = {{0, 3, 2, {lvl(999.0)}}, {1, 2, 1, {lvl(1000.0), lvl(1000.5)}}, {3, 1, 2, {lvl(1006.5)}}};
        ed("ED_P1_", up);
    }

    // assignments.t with the positions times b (written with F12.6).
    void lines(double b) {
        const Level a0{0, "A ", "g", 1}, b1u{1, "B1", "u", 1}, a2{2, "A ", "g", 1};
        const Level b2u{0, "B2", "u", 1}, b1g1{1, "B1", "g", 1}, b1g2{1, "B1", "g", 2}, a3u{3, "A ", "u", 1};
        struct L {
            Level lo, up;
            double f;
            const char* mark;
        };
        const std::vector<L> ls = {{a0, b1g1, 1000.0012, "+"}, {a0, b1g1, 1000.0005, "+"}, {b1u, b1g2, 998.4990, "+"},
                                   {a2, b1g1, 994.0, "-"},     {b1u, b2u, 997.0003, "+"},   {b1u, b2u, 996.9997, "+"},
                                   {a0, b1g2, 1000.5020, "+"}, {a2, a3u, 1000.4980, "+"}};
        std::vector<FrequencyLine> v;
        int code = 0;
        for (const L& l : ls) {
            FrequencyLine a;
            a.code = fio::format("(I5.5)", ++code);
            a.freq = l.f * b;
            a.fmark = l.mark;
            a.prec = 0.001 * b;
            a.lower = l.lo;
            a.upper = l.up;
            v.push_back(a);
        }
        assignments(v);
    }

    // texout on prediction.t with these option lines; the table it writes.
    std::string texout(const std::string& options) {
        control("texout chain stamp              \nprediction.t\n" + options);
        EXPECT_EQ(run("texout"), 0) << out_;
        EXPECT_EQ(out_, "\nTEXOUT : texout chain stamp              \n <  prediction.t\n >> prediction.t.tex\n\n");
        return get("prediction.t.tex");
    }
};

TEST_F(FrequencyChain, TablesOfTheFrequencyListingOfNqFrq) {
    lines(1.0);
    control_file("P1", "P0", "3");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    struct Case {
        std::string options, expected;
    } cases[] = {
        {"", "chain.tex"},
        {"lpp\n   1\n", "chain_lpp1.tex"},
        {"lpp\n   2\n", "chain_lpp2.tex"},
        {"lpp\n   0\n", "chain.tex"},
        {"best\n", "chain_best.tex"},
    };
    for (const Case& c : cases) EXPECT_EQ(texout(c.options), data_text(c.expected)) << c.options;
}

TEST_F(FrequencyChain, GigahertzListing) {
    lines(kGhz);
    control_file("P1", "P0", "3", "GHz\n");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    EXPECT_EQ(texout("GHz\n"), data_text("chain_ghz.tex"));
}

// The megahertz run of make_chain_tables.f90: levels of a few cm-1, positions read in MHz.
TEST_F(FrequencyChain, MegahertzListing) {
    auto lvl = [](double e) { return EdLevel{e, {1.0}, {100}, {}}; };
    EdFile low = ed_file(levels::kEdFenrik, 1, " 0.0 0");
    low.sublevels = {ed_sublevel_text("000000000000", "GROUND")};
    low.blocks = {{0, 1, 1, {lvl(0.0)}}, {1, 2, 2, {lvl(0.4)}}};
    ed("ED_P0_", low);
    EdFile up = ed_file(levels::kEdFenrik, 1, " 0.0 0");
    up.sublevels = {ed_sublevel_text("100000000000", "V1")};
    up.blocks = {{0, 3, 2, {lvl(0.9)}}, {1, 2, 1, {lvl(1.0)}}};
    ed("ED_P1_", up);
    const Level a0{0, "A ", "g", 1}, b1u{1, "B1", "u", 1}, b2u{0, "B2", "u", 1}, b1g{1, "B1", "g", 1};
    std::vector<FrequencyLine> v(3);
    const double f[] = {1.0000004, 0.5999998, 0.5};
    const Level lo[] = {a0, b1u, b1u}, hi[] = {b1g, b1g, b2u};
    for (int i = 0; i < 3; ++i) {
        v[i].code = fio::format("(I5.5)", i + 1);
        v[i].freq = f[i] * kMhz;
        v[i].prec = 0.001 * kMhz;
        v[i].lower = lo[i];
        v[i].upper = hi[i];
    }
    assignments(v);
    control_file("P1", "P0", "1", "MHz\n");
    ASSERT_EQ(run("nq_frq"), 0) << out_;
    EXPECT_EQ(texout("MHz\n"), data_text("chain_mhz.tex"));
}

// A rotational listing in MHz at 1.3 THz: the rigid rotor E = J(J+1) cm-1, lines R(20..22) read in MHz
// with a precision of 1.5 MHz, a theoretical precision of 0.001 cm-1 and the calculated precision of
// a variance 1e-10 of the one parameter. Every position and precision is written in its column and
// reads back under the F read of the same width; texout then reads the listing and tables its lines.
class TerahertzChain : public NqFrqRun {
protected:
    static constexpr double kVariance = 1e-10;
    static double observed(int jl) { return 2.0 * (jl + 1) * kMhz + 0.25 * (jl - 19); }  // MHz, as given
    static double calculated(int jl) { return 2.0 * (jl + 1) * kMhz; }

    void SetUp() override {
        NqFrqRun::SetUp();
        parameter_file(1, 1);
        control_codes({4});
        ed("ED_P0_", rigid_rotor_ed(24, " 0.001 0"));
        std::vector<FrequencyLine> v;
        for (int jl = 20; jl <= 22; ++jl) {
            FrequencyLine a;
            a.unit = "M";
            a.code = fio::format("(I5.5)", jl);
            a.freq = observed(jl);
            a.freq_text = fio::format("(F12.4)", observed(jl));
            a.prec_text = "1.5";
            a.lower = {jl, "A ", "g", 1};
            a.upper = {jl + 1, "A ", "g", 1};
            v.push_back(a);
        }
        assignments(v);
        Variance var;
        var.params.push_back({fio::pad("   1 H OPERATOR 1", 61), 1.0, 0.0});
        var.rows = {{kVariance}};
        write_records(dir_ / "para_variance.t", variance_records(var, Package::Fenrik));
        control_file("P0", "P0", "23", "MHz\nprec\n");
    }

    // The value of a field read back as the F read of its width (w, d) reads it.
    static double field(const std::string& line, std::size_t at, int w, int d) {
        double x = 0.0;
        EXPECT_EQ(fio::read_str(line.substr(at, static_cast<std::size_t>(w)), fio::format("('(F',I0,'.',I0,')')", w, d),
                                x),
                  fio::ReadStatus::Ok)
            << line;
        return x;
    }
};

TEST_F(TerahertzChain, ListingKeepsItsColumnsAndTexoutReadsIt) {
    ASSERT_EQ(run_bounded("nq_frq"), 0) << out_;
    const std::vector<std::string> p = split_lines(get("prediction.t"));
    const std::vector<std::string> mix = split_lines(get("prediction_mix.t"));
    for (int jl = 20; jl <= 22; ++jl) {
        SCOPED_TRACE(jl);
        const std::string code = fio::format("('+M',I5.5)", jl);
        std::string line, mline;
        for (const std::string& l : p)
            if (l.size() > 22 && l.substr(15, 7) == code) line = l;
        for (const std::string& l : mix)
            if (l.rfind("M+", 0) == 0 && std::fabs(field(l, 2, 11, 4) - observed(jl)) < 1e-3) mline = l;
        ASSERT_FALSE(line.empty());
        ASSERT_FALSE(mline.empty());
        EXPECT_EQ(line.find('*'), std::string::npos) << line;
        EXPECT_EQ(line.size(), 127u);
        EXPECT_NEAR(field(line, 0, 13, 6), observed(jl), 1e-6);                    // FEXP
        EXPECT_NEAR(field(line, 22, 7, 3), 1500.0, 1e-9);                          // SDEXP, kHz
        EXPECT_NEAR(field(line, 29, 7, 3), 0.001 * kMhz * 1000.0, 0.05);           // SDTHEO, kHz
        EXPECT_NEAR(field(line, 36, 11, 3), (observed(jl) - calculated(jl)) * 1000.0, 1e-3);  // EXP-CALC
        EXPECT_NEAR(field(line, 47, 13, 6), calculated(jl), 1e-5);                  // FCAL
        EXPECT_NEAR(field(line, 60, 8, 3), std::sqrt(kVariance) * 2.0 * (jl + 1) * kMhz * 1000.0, 0.005);  // SDCAL
        EXPECT_NEAR(field(line, 80, 13, 6), (jl + 1) * (jl + 2.0), 1e-6);          // E' stays in cm-1
        EXPECT_EQ(mline.find('*'), std::string::npos) << mline;
        EXPECT_NEAR(field(mline, 13, 11, 4), calculated(jl), 5e-4);  // three decimals kept
        EXPECT_NEAR(field(mline, 24, 11, 4), (observed(jl) - calculated(jl)) * 1000.0, 1e-4);
    }

    control("texout thz stamp                \nprediction.t\nMHz\n");
    ASSERT_EQ(run_bounded("texout"), 0) << out_;
    std::vector<std::string> rows;
    for (const std::string& l : split_lines(get("prediction.t.tex")))
        if (l.find("\\\\") != std::string::npos && l.find('&') != std::string::npos && l[0] != '$') rows.push_back(l);
    ASSERT_EQ(rows.size(), 3u) << get("prediction.t.tex");
    for (int jl = 20; jl <= 22; ++jl) {
        const std::string& r = rows[static_cast<std::size_t>(jl - 20)];  // sorted by calculated position
        SCOPED_TRACE(r);
        EXPECT_EQ(r.find('*'), std::string::npos);
        EXPECT_NEAR(field(r, 0, 13, 6), observed(jl), 1e-6);
        EXPECT_NEAR(field(r, 16, 13, 6), calculated(jl), 1e-5);
        EXPECT_NEAR(field(r, 33, 11, 3), (observed(jl) - calculated(jl)) * 1000.0, 1e-3);
    }
}

// The intensity listing of make_listings.f90 written through the shared writers: the head as the
// normal-equation runs copy it (plain lines here), then the writers' lines.
class IntensityWriters : public ProgramRun {};

TEST_F(IntensityWriters, ListingOfTheSharedWritersGivesTheCommittedTables) {
    using normal::level_label;
    const auto L = [](int j, int c, int n) { return level_label(normal::kKaltSpecies, j, c, 1, n); };
    fio::TextWriter w;
    ASSERT_TRUE(w.open(path("int.lst")));
    for (const char* s : {"", " HAMILTONIAN PARAMETERS OF THE TEST", " 1.0 1.0 0.5 5.0 5.0 2.5", " header three",
                          " 1000. 2000. 3000."})
        w.write_record(s);
    fio::write(w, "(I4,A)", 2, " 0.001 2");
    w.write_record(" header six");
    w.write_record(" header seven");
    fio::write(w, "(A,E18.11,E14.7)", "   1 R0(0,0A1) 0000000000000000 0000000000000000   Hmn 1   ", 5.25, 1.0e-6);
    fio::write(w, "(A,E18.11,E14.7)", "   2 R2(0,0A1) 0000000000000000 0000000000000000   Hmn 1   ", -1.5e-5, 2.0e-9);
    for (const char* s : {"", " TRANSITION PARAMETERS", " b", " c", " d"}) w.write_record(s);
    fio::write(w, "(I4,A)", 1, " transition operators");
    w.write_record(" f");
    w.write_record(" g");
    fio::write(w, "(A,E18.11,E14.7)", "   1 R0(0,0A1) 0000000000000000 0000000000000000   Tmn 1   ", 0.1, 0.0);
    w.write_record("");
    const std::vector<std::string> upper = {"    1   (v1;v2;v3;v4;v5;v6) = ( 0; 0; 1; 0; 0; 0) A1",
                                            "    2   (v1;v2;v3;v4;v5;v6) = ( 0; 0; 0; 1; 0; 0) E"};
    const std::vector<std::string> lower = {"    1   (v1;v2;v3;v4;v5;v6) = ( 0; 0; 0; 0; 0; 0) A1"};
    normal::write_sublevels(w, normal::kUpperSublevelsFmt, upper);
    normal::write_mix_count(w, 1);
    normal::write_sublevels(w, normal::kLowerSublevelsFmt, lower);
    w.write_record("");
    fio::write(w, normal::kOperatorCountsFmt, 2, 2);
    normal::write_transition_operators(w, 1);
    w.write_record("texout test stamp               ");
    w.write_record("");
    normal::write_intensity_heads(w);

    struct Pair {
        double fexp;
        const char *fmark, *smark, *code;
        double sdexp, exp_calc, fcal;
        int ju, cu, nu;
        double eup;
        int top, pct, jl, cl;
        double sexp, s_sdexp, s_exp_calc, scal, elow;
    };
    // a .. e of make_listings.f90.
    const Pair pairs[] = {
        {2000.1, "+", "+", "0001a", 1.0, 0.5, 2000.0995, 2, 1, 1, 2020.0, 1, 90, 1, 1, 1.5e-21, 3.0, 2.5, 1.4e-21, 10.0},
        {2001.0, "+", " ", "0002a", 1.0, -500.0, 2001.5, 2, 2, 1, 2021.0, 1, 90, 1, 2, 3.0e-22, 0.0, 50.0, 2.0e-22, 10.5},
        {0.0, " ", "+", "0003a", 0.0, 0.0, 1999.0, 1, 3, 1, 2010.0, 2, 80, 0, 1, 1.5e-120, 3.0, 50.0, 123.4, 0.0},
        {2002.0, " ", " ", "0004a", 0.0, 1.0, 2002.0, 3, 1, 1, 2030.0, 1, 90, 2, 1, 4.0e-22, 0.0, 1.0, 4.0e-22, 30.0},
        {0.0, "+", " ", "0005a", 0.0, 0.0, 2005.0, 3, 2, 1, 2040.0, 1, 90, 2, 2, 0.0, 0.0, -100.0, 5.0e-22, 31.0},
    };
    for (const Pair& p : pairs) {
        normal::PredictionLine pos;
        pos.fexp = p.fexp;
        pos.fmark = p.fmark;
        pos.code = p.code;
        pos.sdexp = p.sdexp;
        pos.sdtheo = 0.5;
        pos.exp_calc = p.exp_calc;
        pos.fcal = p.fcal;
        pos.upper = L(p.ju, p.cu, p.nu);
        pos.eup = p.eup;
        pos.top_sublevel = p.top;
        pos.top_percent = p.pct;
        pos.branch = normal::branch_label(p.ju, p.jl);
        pos.lower = L(p.jl, p.cl, 1);
        normal::write_position_line(w, pos);
        normal::StrengthLine str;
        str.sexp = p.sexp;
        str.smark = p.smark;
        str.code = p.code;
        str.sdexp = p.s_sdexp;
        str.exp_calc = p.s_exp_calc;
        str.scal = p.scal;
        str.lower = L(p.jl, p.cl, 1);
        str.elow = p.elow;
        str.low_sublevel = 1;
        str.low_percent = 100;
        normal::write_strength_line(w, str);
    }
    ASSERT_TRUE(w.close());
    ASSERT_EQ(get("int.lst"), data_text("int.lst"));

    struct Case {
        std::string options, expected;
    } cases[] = {{"", "int.tex"}, {"iau\n", "int_iau.tex"}, {"lpp\n   1\n", "int_lpp1.tex"}};
    for (const Case& c : cases) {
        control("texout test stamp               \nint.lst\n" + c.options);
        EXPECT_EQ(run("texout"), 0) << out_;
        EXPECT_EQ(get("int.lst.tex"), data_text(c.expected)) << c.options;
    }
}

}  // namespace
}  // namespace vorn::test
