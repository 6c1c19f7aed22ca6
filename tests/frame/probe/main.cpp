// frame_probe: a tiny program on the run frame, for the frame tests.
//
// Control file:
//   line 1  title stamp
//   line 2  number of vibrational levels (I4): MXNIV is grown until it holds them all at once
//   line 3  number of sublevels (I4): stored one by one, MXSNV grown whenever the next one does not fit
//   line 4  edge of a seven-dimensional work block (I10), created in one piece
//   line 5  JMAX (I3), for the two J lines
// Writes probe.t (one line per level and per sublevel, from the arrays after all growth) and appends three
// high-water marks to debug.t. VORN_PROBE_FAIL_ALLOC, when set, names an allocation label that fails;
// VORN_PROBE_STOP_WRITING stops the run once the level lines of probe.t are written; VORN_PROBE_NAME_TAKEN
// puts a directory named probe.t in its place before the file is closed. VORN_PROBE_WAIT_WRITING (a number
// of seconds) makes the run wait that long, at the most, once the level lines of probe.t are written, with
// probe_done.t written completely (waiting for the normal end) and the scratch file probe.scratch (listed
// with the run's temporaries) beside it: a test stops it there with a signal.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "common/fio/temporaries.hpp"
#include "common/fio/textfile.hpp"
#include "common/frame/alloc.hpp"
#include "common/frame/module.hpp"
#include "common/frame/run.hpp"
#include "common/frame/stop.hpp"

namespace {

using vorn::Limit;

struct mod_com_probe : vorn::DataModule {
    mod_com_probe() : DataModule("PROBE") {}
    vorn::GArray<std::int32_t, 3> NVIB{*this, "NVIB", {10, Limit::MXNIV, 6}};
    vorn::GText<2> V1234{*this, "V1234", 4, {4, Limit::MXNIV}};
    vorn::GArray<std::int32_t, 2> IFF{*this, "IFF", {7, Limit::MXSNV}};
};

struct mod_main_probe : vorn::GrowthModule {
    mod_com_probe probe;
    mod_main_probe() : GrowthModule(vorn::Package::Kalt) { add(probe); }
};

int body() {
    if (const char* fail = std::getenv("VORN_PROBE_FAIL_ALLOC")) vorn::mod_alloc::fail_allocation(fail);
    mod_main_probe m;
    m.alloc_all();
    vorn::HighWater mark_niv, mark_snv, mark_snb;
    mod_com_probe& p = m.probe;
    auto& qzr = vorn::mod_par_qzr;

    vorn::RunFrame run("PROBE");
    run.start();
    std::int32_t nlev = 0, nsub = 0, jmax = 0;
    std::int64_t edge = 0;
    run.read_control("(I4)", nlev);
    if (nlev < 0) {
        fio::print("(' !!! BAD NUMBER OF LEVELS IN CONTROL LINE 2 : ',I0)", nlev);
        run.stop();
    }
    m.grow_to(Limit::MXNIV, nlev);
    for (std::int32_t i = 1; i <= nlev; ++i) {
        p.NVIB(1, i, 1) = 100 + i;
        p.V1234(1, i) = std::to_string(i % 10);
    }
    mark_niv.reach(nlev);

    run.read_control("(I4)", nsub);
    for (std::int32_t s = 1; s <= nsub; ++s) {
        if (s > qzr.mxsnv) m.resize(Limit::MXSNV);
        p.IFF(7, s) = 1000 + s;
        mark_snv.reach(s);
    }

    run.read_control("(I10)", edge);
    vorn::GArray<double, 7> work;
    work.create("ALLOC_PROBE_WORK", {edge, edge, edge, edge, edge, edge, edge});

    run.read_control("(I3)", jmax);
    run.close_control();

    const char* wait = std::getenv("VORN_PROBE_WAIT_WRITING");
    if (wait) {
        fio::TextWriter done;
        done.open("probe_done.t");
        fio::write(done, "(A)", "DONE");
        done.close();
        fio::list_temporary("probe.scratch");
        fio::TextWriter scratch;
        scratch.open("probe.scratch", fio::TextWriter::Mode::Direct);
        fio::write(scratch, "(A)", "SCRATCH");
        scratch.close();
    }
    run.output_file("probe.t");
    // The console lines are out before the temporary of probe.t is made, which a test waits for.
    if (wait) fio::TextWriter::console().flush();
    fio::TextWriter out;
    out.open("probe.t");
    for (std::int32_t i = 1; i <= nlev; ++i) fio::write(out, "(I6,1X,A)", p.NVIB(1, i, 1), p.V1234(1, i).str());
    if (wait) {
        for (int tick = 0; tick < 10 * std::atoi(wait); ++tick) ::usleep(100000);
    }
    if (std::getenv("VORN_PROBE_STOP_WRITING")) run.stop({" !!! PROBE STOPPED WHILE WRITING probe.t"});
    for (std::int32_t s = 1; s <= nsub; ++s) fio::write(out, "(I6,I6)", p.IFF(7, s), p.IFF(1, s));
    fio::write(out, "('MXNIV=',I0,' MXSNV=',I0)", qzr.mxniv, qzr.mxsnv);
    if (std::getenv("VORN_PROBE_NAME_TAKEN")) std::filesystem::create_directory("probe.t");
    out.close();

    vorn::debug_("PROBE  => MXNIV=", mark_niv.value);
    vorn::debug_("PROBE  => MXSNV=", mark_snv.value);
    vorn::debug_("PROBE  => MXSNB=", mark_snb.value);

    run.j_line(jmax, jmax);
    run.j_line(jmax - 0.5, static_cast<double>(jmax));
    return run.finish();
}

}  // namespace

int main() { return vorn::run_program(body); }
