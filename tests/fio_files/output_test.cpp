// Output files that never damage an earlier file: written under a temporary name beside the real one,
// renamed over it when closed on the normal path, removed when the run stops or the writer unwinds.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "common/fio/output.hpp"
#include "common/fio/records.hpp"
#include "common/fio/textfile.hpp"
#include "tests/support/scratch.hpp"

namespace {

namespace fs = std::filesystem;
using vorn::test::ScratchDir;
using vorn::test::slurp;
using vorn::test::spill;

// The names in a directory (hidden temporaries included).
std::set<std::string> names(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

const std::string kEarlier = "earlier file, to be kept until the new one is complete\n";

// A text file and a record file: the earlier file is untouched while the new one is written, the new
// one takes the name at close, and the temporary lives beside it meanwhile.
TEST(OutputFile, EarlierFileKeptUntilTheNewOneIsClosed) {
    ScratchDir d;
    const std::string text = d.path("out.t"), rec = d.path("out.bin");
    spill(text, kEarlier);
    spill(rec, kEarlier);
    fio::TextWriter w;
    fio::RecordWriter r;
    ASSERT_TRUE(w.open(text));
    ASSERT_TRUE(r.open(rec));
    w.write_record("new line");
    w.flush();
    r.write(fio::RecordBuilder().i32(7));
    EXPECT_EQ(slurp(text), kEarlier);
    EXPECT_EQ(slurp(rec), kEarlier);
    EXPECT_NE(w.disk_name(), text);
    EXPECT_EQ(fs::path(w.disk_name()).parent_path(), d.path());  // beside the real name
    EXPECT_EQ(slurp(w.disk_name()), "new line\n");               // a program may read what it wrote
    EXPECT_EQ(names(d.path()).size(), 4u);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(r.close());
    EXPECT_EQ(slurp(text), "new line\n");
    EXPECT_EQ(slurp(rec), std::string("\4\0\0\0\7\0\0\0\4\0\0\0", 12));
    EXPECT_EQ(names(d.path()), (std::set<std::string>{"out.t", "out.bin"}));
    EXPECT_EQ(w.disk_name(), text);
    EXPECT_TRUE(fio::failed_outputs().empty());
}

// The stop path removes every temporary of the process; the normal end renames every one still open.
TEST(OutputFile, StopDiscardsAndNormalEndCommitsWhatIsStillOpen) {
    ScratchDir d;
    spill(d.path("a"), kEarlier);
    {
        fio::TextWriter a, b;
        fio::RecordWriter c;
        ASSERT_TRUE(a.open(d.path("a")));
        ASSERT_TRUE(b.open(d.path("b")));
        ASSERT_TRUE(c.open(d.path("c")));
        a.write_record("x");
        c.write(fio::RecordBuilder().i32(1));
        fio::discard_outputs();
        EXPECT_FALSE(a.is_open());
        EXPECT_FALSE(c.is_open());
        a.write_record("lost");  // a discarded writer writes nothing and does not crash
        EXPECT_THROW(c.write(fio::RecordBuilder().i32(1)), fio::RecordError);
    }
    EXPECT_EQ(names(d.path()), std::set<std::string>{"a"});
    EXPECT_EQ(slurp(d.path("a")), kEarlier);
    {
        fio::TextWriter a, b;
        ASSERT_TRUE(a.open(d.path("a")));
        ASSERT_TRUE(b.open(d.path("b")));
        a.write_record("new a");
        b.write_record("new b");
        fio::commit_outputs();
        EXPECT_FALSE(a.is_open());
        EXPECT_EQ(slurp(d.path("a")), "new a\n");
        EXPECT_EQ(slurp(d.path("b")), "new b\n");
    }
    EXPECT_EQ(names(d.path()), (std::set<std::string>{"a", "b"}));
    EXPECT_TRUE(fio::failed_outputs().empty());
}

// A writer that goes out of scope on the normal path closes its file; one unwound by an exception (a
// stop, or any failure) removes it.
TEST(OutputFile, ScopeEndCommitsAndUnwindingDiscards) {
    ScratchDir d;
    spill(d.path("kept"), kEarlier);
    spill(d.path("new"), kEarlier);
    try {
        fio::TextWriter w;
        ASSERT_TRUE(w.open(d.path("kept")));
        w.write_record("half");
        throw std::runtime_error("failure while writing");
    } catch (const std::runtime_error&) {
    }
    {
        fio::RecordWriter r;
        ASSERT_TRUE(r.open(d.path("new")));
        r.write(fio::RecordBuilder().i32(2));
    }
    EXPECT_EQ(slurp(d.path("kept")), kEarlier);
    EXPECT_EQ(slurp(d.path("new")).size(), 12u);
    EXPECT_EQ(names(d.path()), (std::set<std::string>{"kept", "new"}));
}

// A write failure on the final rename (here a directory that took the name while the file was
// written) leaves the directory and removes the temporary; the close reports it and names the file.
TEST(OutputFile, RenameFailureKeepsWhatHasTheName) {
    ScratchDir d;
    fio::TextWriter w;
    ASSERT_TRUE(w.open(d.path("late")));
    w.write_record("text");
    fs::create_directory(d.path("late"));
    spill(d.path("late") / fs::path("inside"), kEarlier);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(fs::is_directory(d.path("late")));
    EXPECT_EQ(slurp(d.path("late") + "/inside"), kEarlier);
    EXPECT_EQ(names(d.path()), std::set<std::string>{"late"});
    EXPECT_EQ(fio::failed_outputs(), std::vector<std::string>{d.path("late")});
    EXPECT_TRUE(fio::failed_outputs().empty());  // reported once
}

// Lines that did not reach the temporary (a full disk) never replace the earlier file.
TEST(OutputFile, FailedWriteNeverReplaces) {
    ScratchDir d;
    spill(d.path("full"), kEarlier);
    fio::OutputFile f;
    ASSERT_TRUE(f.open(d.path("full"), fio::OpenMode::Replace));
    std::fputs("part", f.stream());
    f.mark_failed();
    EXPECT_FALSE(f.close());
    EXPECT_EQ(slurp(d.path("full")), kEarlier);
    EXPECT_EQ(names(d.path()), std::set<std::string>{"full"});
    EXPECT_EQ(fio::failed_outputs().size(), 1u);
}

// What a plain create refuses is refused at open: a directory of that name, a missing directory, a
// read-only file (when the permission is enforced). Nothing is left behind.
TEST(OutputFile, OpenRefusals) {
    ScratchDir d;
    fs::create_directory(d.path("dir"));
    fio::TextWriter w;
    EXPECT_FALSE(w.open(d.path("dir")));
    EXPECT_FALSE(w.open(d.path("missing/out")));
    fio::RecordWriter r;
    EXPECT_FALSE(r.open(d.path("dir")));
    EXPECT_EQ(names(d.path()), std::set<std::string>{"dir"});
    spill(d.path("ro"), kEarlier);
    fs::permissions(d.path("ro"), fs::perms::owner_read);
    if (::geteuid() != 0) {  // the superuser writes anywhere
        EXPECT_FALSE(w.open(d.path("ro")));
        EXPECT_EQ(names(d.path()), (std::set<std::string>{"dir", "ro"}));
    }
}

// The new file keeps the permissions of the file it replaces; a symbolic link is written through (the
// file it points to is replaced, the link stays).
TEST(OutputFile, PermissionsAndLinksAsAPlainCreateKeepsThem) {
    ScratchDir d;
    spill(d.path("p"), kEarlier);
    fs::permissions(d.path("p"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        fio::TextWriter w;
        ASSERT_TRUE(w.open(d.path("p")));
        w.write_record("p");
    }
    EXPECT_EQ(fs::status(d.path("p")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::create_directory(d.path("sub"));
    spill(d.path("sub/real"), kEarlier);
    fs::create_symlink("sub/real", d.path("link"));
    {
        fio::TextWriter w;
        ASSERT_TRUE(w.open(d.path("link")));
        w.write_record("through the link");
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(d.path("link"))));
    EXPECT_EQ(slurp(d.path("sub/real")), "through the link\n");
    EXPECT_EQ(names(d.path("sub")), std::set<std::string>{"real"});
}

// Direct and Append keep the real name from the start (files appended to, files read back, dumps whose
// partial content is the point): what was written stays when the run stops.
TEST(OutputFile, DirectAndAppendKeepTheNameFromTheStart) {
    ScratchDir d;
    spill(d.path("log"), "first\n");
    fio::TextWriter a, b;
    ASSERT_TRUE(a.open(d.path("log"), fio::OpenMode::Append));
    ASSERT_TRUE(b.open(d.path("dump"), fio::OpenMode::Direct));
    EXPECT_EQ(b.disk_name(), d.path("dump"));
    a.write_record("second");
    b.write_record("partial");
    a.flush();
    b.flush();
    fio::discard_outputs();  // a stop: nothing of these is removed
    EXPECT_EQ(slurp(d.path("log")), "first\nsecond\n");
    EXPECT_EQ(slurp(d.path("dump")), "partial\n");
    EXPECT_EQ(names(d.path()), (std::set<std::string>{"log", "dump"}));
}

// Overwrite: created when missing; an earlier file keeps its bytes until the first write cuts it, so a
// run that writes nothing leaves it as it was, and one that writes less leaves no tail of it.
TEST(OutputFile, OverwriteCutsAtTheFirstWrite) {
    ScratchDir d;
    spill(d.path("old"), "earlier content, longer than the new one\n");
    spill(d.path("kept"), "kept\n");
    {
        fio::TextWriter w, k, n;
        ASSERT_TRUE(w.open(d.path("old"), fio::OpenMode::Overwrite));
        ASSERT_TRUE(k.open(d.path("kept"), fio::OpenMode::Overwrite));
        ASSERT_TRUE(n.open(d.path("new"), fio::OpenMode::Overwrite));
        EXPECT_EQ(slurp(d.path("old")), "earlier content, longer than the new one\n");
        EXPECT_TRUE(fs::exists(d.path("new")));
        w.write_record("one");
        w.write_record("two");
        w.flush();
        fio::discard_outputs();  // a stop keeps what was written
    }
    EXPECT_EQ(slurp(d.path("old")), "one\ntwo\n");
    EXPECT_EQ(slurp(d.path("kept")), "kept\n");
    EXPECT_EQ(slurp(d.path("new")), "");
    EXPECT_EQ(names(d.path()), (std::set<std::string>{"old", "kept", "new"}));
}

// A device is written into, never replaced.
TEST(OutputFile, DeviceIsWrittenIntoNotReplaced) {
    if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
    fio::TextWriter w;
    ASSERT_TRUE(w.open("/dev/null"));
    w.write_record("gone");
    EXPECT_EQ(w.disk_name(), "/dev/null");
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace

namespace {

// ---- during a program run: every output waits for the normal end ----------------------------------------

// A file completed during a run keeps its temporary name; every reader of fio opens it there, by any
// spelling of its name; the earlier file keeps its bytes until the commit renames the new one over it.
TEST(RunOutputs, CompletedFileIsReadWhereItWaits) {
    ScratchDir d(true);
    spill("levels.t", kEarlier);
    spill("levels.bin", kEarlier);
    fio::RunOutputs run;
    {
        fio::TextWriter w;
        fio::RecordWriter r;
        ASSERT_TRUE(w.open("levels.t"));
        ASSERT_TRUE(r.open("levels.bin"));
        w.write_record("first line");
        w.write_record("second line");
        r.write(fio::RecordBuilder().i32(7).f64(2.5));
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(r.close());
    }
    EXPECT_EQ(slurp("levels.t"), kEarlier);
    EXPECT_EQ(slurp("levels.bin"), kEarlier);
    EXPECT_EQ(names(d.path()).size(), 4u);  // the two earlier files and the two temporaries beside them
    EXPECT_NE(fio::on_disk("levels.t"), "levels.t");
    EXPECT_EQ(fio::on_disk("./levels.t"), fio::on_disk("levels.t"));
    EXPECT_EQ(fio::on_disk(d.path("levels.t")), fio::on_disk("levels.t"));
    EXPECT_EQ(fio::on_disk("other.t"), "other.t");

    fio::TextReader t;
    ASSERT_TRUE(t.open("./levels.t"));
    std::string line;
    ASSERT_TRUE(t.next_record(line));
    EXPECT_EQ(line, "first line");
    EXPECT_EQ(t.name(), "./levels.t");  // messages name the file as the program gave it
    fio::RecordReader rr;
    ASSERT_TRUE(rr.open("levels.bin"));
    fio::Record rec;
    ASSERT_TRUE(rr.next(rec));
    EXPECT_EQ(rec.i32(), 7);
    EXPECT_EQ(rec.f64(), 2.5);
    EXPECT_FALSE(rr.next(rec));
    fio::DirectFile df;
    ASSERT_TRUE(df.open("levels.bin", 4));
    ASSERT_TRUE(df.read(2, rec));
    EXPECT_EQ(rec.i32(), 7);
    df.close();
    rr.close();

    EXPECT_TRUE(fio::commit_outputs());
    EXPECT_EQ(slurp("levels.t"), "first line\nsecond line\n");
    EXPECT_EQ(slurp("levels.bin").size(), 20u);
    EXPECT_EQ(names(d.path()), (std::set<std::string>{"levels.t", "levels.bin"}));
    EXPECT_EQ(fio::on_disk("levels.t"), "levels.t");
}

// A file written twice in one run: the second complete version replaces the first, which is read until
// then; a second version that fails leaves the first waiting.
TEST(RunOutputs, FileWrittenTwiceKeepsTheLastCompleteVersion) {
    ScratchDir d(true);
    spill("XED_P0_", kEarlier);
    fio::RunOutputs run;
    auto write = [](const std::string& text, bool fail) {
        fio::TextWriter w;
        EXPECT_TRUE(w.open("XED_P0_"));
        w.write_record(text);
        if (fail) w.discard();
    };
    write("iteration 1", false);
    const std::string first = fio::on_disk("XED_P0_");
    EXPECT_EQ(slurp(first), "iteration 1\n");
    write("iteration 2", false);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(slurp(fio::on_disk("XED_P0_")), "iteration 2\n");
    write("iteration 3, cut short", true);
    EXPECT_EQ(slurp(fio::on_disk("XED_P0_")), "iteration 2\n");
    EXPECT_EQ(names(d.path()).size(), 2u);
    EXPECT_EQ(slurp("XED_P0_"), kEarlier);
    EXPECT_TRUE(fio::commit_outputs());
    EXPECT_EQ(slurp("XED_P0_"), "iteration 2\n");
    EXPECT_EQ(names(d.path()), std::set<std::string>{"XED_P0_"});
}

// A stop removes every temporary of the run, the open ones and the completed ones, and drops the
// deletions it asked for: every earlier file keeps its bytes.
TEST(RunOutputs, StopKeepsEveryEarlierFile) {
    ScratchDir d(true);
    spill("CL_nqfrq", kEarlier);
    spill("P1_st", kEarlier);
    spill("prediction.t", kEarlier);
    {
        fio::RunOutputs run;
        fio::TextWriter list, half;
        ASSERT_TRUE(list.open("CL_nqfrq"));
        list.write_record("fitted parameters");
        EXPECT_TRUE(list.close());
        fio::remove_at_commit("P1_st");
        ASSERT_TRUE(half.open("prediction.t"));
        half.write_record("half");
        fio::TextWriter fresh;
        ASSERT_TRUE(fresh.open("new.t"));
        EXPECT_TRUE(fresh.close());
        EXPECT_EQ(slurp("P1_st"), kEarlier);  // deleted at the commit only
        fio::discard_outputs();
        EXPECT_FALSE(half.is_open());
    }
    EXPECT_EQ(names(d.path()), (std::set<std::string>{"CL_nqfrq", "P1_st", "prediction.t"}));
    for (const char* name : {"CL_nqfrq", "P1_st", "prediction.t"}) EXPECT_EQ(slurp(name), kEarlier) << name;
}

// The end of a run without a commit (a body that fails, an exception) discards what still waits.
TEST(RunOutputs, RunThatEndsWithoutCommitReplacesNothing) {
    ScratchDir d(true);
    spill("out.t", kEarlier);
    {
        fio::RunOutputs run;
        fio::TextWriter w;
        ASSERT_TRUE(w.open("out.t"));
        w.write_record("new");
        EXPECT_TRUE(w.close());
    }
    EXPECT_EQ(names(d.path()), std::set<std::string>{"out.t"});
    EXPECT_EQ(slurp("out.t"), kEarlier);
}

// The commit renames in the order the files were completed (writers still open are closed first) and
// then deletes the files marked for it; a file written again after its deletion was asked for stays.
TEST(RunOutputs, CommitRenamesThenDeletes) {
    ScratchDir d(true);
    spill("PP1_st", kEarlier);
    spill("again.t", kEarlier);
    spill("VPS_P1", kEarlier);
    fio::RunOutputs run;
    fio::TextWriter vps, es;
    ASSERT_TRUE(vps.open("VPS_P1"));
    ASSERT_TRUE(es.open("ES_P1"));
    vps.write_record("levels");
    es.write_record("listing");
    EXPECT_TRUE(es.close());
    fio::remove_at_commit("PP1_st");
    fio::remove_at_commit("again.t");
    {
        fio::TextWriter w;
        ASSERT_TRUE(w.open("again.t"));
        w.write_record("written anew");
    }
    EXPECT_EQ(slurp("PP1_st"), kEarlier);
    EXPECT_TRUE(fio::commit_outputs());
    EXPECT_FALSE(vps.is_open());
    EXPECT_EQ(slurp("VPS_P1"), "levels\n");
    EXPECT_EQ(slurp("ES_P1"), "listing\n");
    EXPECT_EQ(slurp("again.t"), "written anew\n");
    EXPECT_EQ(names(d.path()), (std::set<std::string>{"VPS_P1", "ES_P1", "again.t"}));
}

// A file the run could not write, or one that cannot take its name at the commit (a directory took it),
// is reported; nothing of the run takes its name after it, and no deletion is made.
TEST(RunOutputs, FailedFileStopsTheCommit) {
    ScratchDir d(true);
    spill("a", kEarlier);
    spill("c", kEarlier);
    spill("gone", kEarlier);
    {
        fio::RunOutputs run;
        fio::TextWriter a, b, c;
        ASSERT_TRUE(a.open("a"));
        ASSERT_TRUE(b.open("b"));
        ASSERT_TRUE(c.open("c"));
        for (fio::TextWriter* w : {&a, &b, &c}) {
            w->write_record("new");
            EXPECT_TRUE(w->close());
        }
        fio::remove_at_commit("gone");
        fs::create_directory("b");
        EXPECT_FALSE(fio::commit_outputs());
    }
    EXPECT_EQ(fio::failed_outputs(), std::vector<std::string>{"b"});
    EXPECT_EQ(slurp("a"), "new\n");  // renamed before the failure
    EXPECT_TRUE(fs::is_directory("b"));
    EXPECT_EQ(slurp("c"), kEarlier);
    EXPECT_EQ(slurp("gone"), kEarlier);
    EXPECT_EQ(names(d.path()), (std::set<std::string>{"a", "b", "c", "gone"}));

    spill("full", kEarlier);
    {
        fio::RunOutputs run;
        fio::TextWriter ok;
        ASSERT_TRUE(ok.open("ok"));
        EXPECT_TRUE(ok.close());
        fio::OutputFile full;
        ASSERT_TRUE(full.open("full", fio::OpenMode::Replace));
        full.mark_failed();
        EXPECT_FALSE(full.close());
        EXPECT_FALSE(fio::commit_outputs());
    }
    EXPECT_EQ(fio::failed_outputs(), std::vector<std::string>{"full"});
    EXPECT_FALSE(fs::exists("ok"));
    EXPECT_EQ(slurp("full"), kEarlier);
}

// A file to be seen while the run goes on takes its name at once; Direct and Append writes on a file
// completed earlier in the run land in it where it waits.
TEST(RunOutputs, OneFileNowAndWritesOnAWaitingFile) {
    ScratchDir d(true);
    spill("para_estimates.t", kEarlier);
    fio::RunOutputs run;
    {
        fio::TextWriter w;
        ASSERT_TRUE(w.open("para_estimates.t"));
        w.write_record("intermediate");
    }
    EXPECT_EQ(slurp("para_estimates.t"), kEarlier);
    EXPECT_TRUE(fio::commit_output("para_estimates.t"));
    EXPECT_EQ(slurp("para_estimates.t"), "intermediate\n");
    EXPECT_TRUE(fio::commit_output("para_estimates.t"));  // nothing waits under that name any more

    {
        fio::TextWriter w;
        ASSERT_TRUE(w.open("log.t"));
        w.write_record("one");
    }
    {
        fio::TextWriter a;
        ASSERT_TRUE(a.open("log.t", fio::OpenMode::Append));
        a.write_record("two");
    }
    EXPECT_FALSE(fs::exists("log.t"));
    EXPECT_EQ(slurp(fio::on_disk("log.t")), "one\ntwo\n");
    EXPECT_TRUE(fio::commit_outputs());
    EXPECT_EQ(slurp("log.t"), "one\ntwo\n");
    EXPECT_EQ(names(d.path()), (std::set<std::string>{"para_estimates.t", "log.t"}));
}

// Outside a run a deletion is made at once (library routines called on their own).
TEST(RunOutputs, OutsideARunDeletionIsAtOnce) {
    ScratchDir d(true);
    spill("P2_st", kEarlier);
    fio::remove_at_commit("P2_st");
    EXPECT_FALSE(fs::exists("P2_st"));
}

}  // namespace
