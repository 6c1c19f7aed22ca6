// A run stopped from outside: frame_probe stopped by each signal that ends a run from outside while it
// writes probe.t, with a completed output waiting for the normal end and a listed scratch file beside it;
// and the list of temporaries itself, in this process.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <set>
#include <string>

#include "common/fio/temporaries.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/signal_run.hpp"

namespace vorn {
namespace {

namespace fs = std::filesystem;

const std::string kControl = "TITLE OF THE PROBE RUN\n   3\n   2\n         1\n  5\n";
const std::string kEarlier = "output of an earlier run\n";

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class StopSignal : public test::ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        control(kControl);
        put("probe.t", kEarlier);
    }
    // The probe writes probe.t under its hidden name (made after probe_done.t, complete under its own
    // hidden name, and the scratch file).
    bool writing() const {
        for (const std::string& n : test::hidden_files(dir_))
            if (n.rfind(".probe.t.", 0) == 0) return true;
        return false;
    }
    test::SignalRun stopped_by(int sig, int ignored = 0, const char* wait = "60") {
        test::SignalRunSetup setup;
        setup.env = {std::string("VORN_PROBE_WAIT_WRITING=") + wait};
        setup.ignored = ignored;
        setup.kill_after = 100;
        return test::run_signalled(dir_, "frame_probe", sig, [this] { return writing(); }, setup);
    }
};

// Each stop signal removes the hidden files of the run (the output being written and the one waiting for
// the end) and its listed scratch file, leaves the earlier output as it was, and ends the run by the
// signal itself (not by an exit with its status): status 128 + the signal, no stop line.
TEST_F(StopSignal, RemovesTheTemporariesAndEndsAsTheSignal) {
    for (int sig : fio::kStopSignals) {
        SCOPED_TRACE(strsignal(sig));
        const test::SignalRun r = stopped_by(sig);
        EXPECT_TRUE(r.reached) << r.out;
        EXPECT_EQ(r.signal, sig) << r.out;
        EXPECT_EQ(r.status, 128 + sig) << r.out;
        EXPECT_NE(r.out.find(" >> probe.t\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("STOP ON ERROR"), std::string::npos) << r.out;
        EXPECT_EQ(names_in(dir_), (std::set<std::string>{"control", "probe.t"}));
        EXPECT_EQ(get("probe.t"), kEarlier);
    }
}

// A signal ignored when the run began (as under nohup, or Ctrl-C for a background job of a shell without
// job control) stays ignored: the run goes on to its normal end.
TEST_F(StopSignal, IgnoredOnEntryStaysIgnored) {
    for (int sig : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        put("probe.t", kEarlier);
        std::error_code ec;
        fs::remove(dir_ / "probe_done.t", ec);
        const test::SignalRun r = stopped_by(sig, sig, "1");
        EXPECT_TRUE(r.reached) << r.out;
        EXPECT_EQ(r.signal, 0) << r.out;
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(" PROBE  -> J =   5/  5\n"), std::string::npos) << r.out;
        EXPECT_EQ(get("probe_done.t"), "DONE\n");
        EXPECT_EQ(test::split_lines(get("probe.t")).size(), 6u);
        EXPECT_TRUE(test::hidden_files(dir_).empty());
    }
}

// The list in this process: what is listed is removed by remove_listed_temporaries, what was renamed or
// removed through it is no longer listed, and a name given twice is listed once.
TEST(Temporaries, ListFollowsTheFilesOnDisk) {
    const test::ScratchDir d(false);
    const fs::path dir = d.path();
    for (const char* n : {"a", "b", "c", "d", "kept"}) test::spill(dir / n, n);
    const std::string a = (dir / "a").string(), b = (dir / "b").string(), c = (dir / "c").string(),
                      e = (dir / "d").string();
    fio::list_temporary(a);
    fio::list_temporary(b);
    fio::list_temporary(b);
    fio::list_temporary(c);
    fio::list_temporary(e);
    EXPECT_TRUE(fio::rename_temporary(a, (dir / "renamed").string()));
    fio::unlist_temporary(b);
    EXPECT_FALSE(fio::rename_temporary((dir / "missing").string(), (dir / "x").string()));
    fio::remove_temporary(e);
    fio::remove_listed_temporaries();
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"renamed", "b", "kept"}));
    fio::unlist_temporary(c);
    EXPECT_EQ(test::slurp(dir / "renamed"), "a");
}

volatile sig_atomic_t g_seen = 0;
void note_signal(int) { g_seen = 1; }

// A stop signal raised while the signals are held waits until the hold ends (and holds nest).
TEST(Temporaries, HeldSignalWaitsForTheEndOfTheHold) {
    struct sigaction act {}, before {};
    act.sa_handler = note_signal;
    sigemptyset(&act.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &act, &before), 0);
    g_seen = 0;
    {
        fio::StopSignalsHeld outer;
        {
            fio::StopSignalsHeld inner;
            raise(SIGTERM);
        }
        EXPECT_EQ(g_seen, 0);
    }
    EXPECT_EQ(g_seen, 1);
    sigaction(SIGTERM, &before, nullptr);
}

}  // namespace
}  // namespace vorn
