// The cross-built launcher run under wine, without a display, from temporary install trees whose bundled
// Java runtime is a stand-in (javaw.exe of the launcher's Windows build) that records its command line,
// its current directory and USERPROFILE in jre\bin\javaw.record.
//
// One test case, so that ctest never runs two of them on one wine prefix at once. The wine prefix is the
// test's own, in its build tree (not the launcher's build tree, whose prefix the worked example uses), and
// is made on the first run (some twenty seconds); later runs take a few seconds. The case is skipped only
// where wine cannot start a program at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.hpp"
#include "tests/support/scratch.hpp"

namespace {

namespace fs = std::filesystem;
using vorn::test::ScratchDir;

const fs::path kWinBuild = VORN_LAUNCHER_WIN_DIR;
const fs::path kWinePrefix = VORN_LAUNCHER_WINEPREFIX;

// The wine loader on this machine ("" when there is none).
std::string find_wine() {
    for (const char* candidate : {"wine", "wine64", "/usr/lib/wine/wine64"})
        if (std::system(("command -v " + std::string(candidate) + " > /dev/null 2>&1").c_str()) == 0)
            return candidate;
    return "";
}

// Runs a Windows program under wine in dir, headless, output to log; returns its exit code (-1 when wine
// itself did not end normally or was killed at the kill bound).
int run_wine(const std::string& wine, const fs::path& dir, const std::string& program_and_args,
             const fs::path& log) {
    const std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX='" +
                            kWinePrefix.string() +
                            "' WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " + wine + " " +
                            program_and_args + " < /dev/null > '" + log.string() + "' 2>&1";
    const int status = vorn::test::run_shell(cmd, "wine " + program_and_args);
    return status >= 128 ? -1 : status;
}

// The Windows name wine gives a Unix path (drive Z: is the Unix root).
std::string windows_path(const fs::path& p) {
    std::string s = "Z:" + p.string();
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// Waits up to the given time for a file to appear.
bool wait_for(const fs::path& p, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(p)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The stand-in's record: UTF-16LE text of ASCII characters, one entry a line.
std::vector<std::string> read_record(const fs::path& p) {
    const std::string bytes = vorn::test::slurp(p);
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i + 1] != 0) ADD_FAILURE() << "character beyond ASCII in the record at byte " << i;
        text += bytes[i];
    }
    return vorn::test::split_lines(text);
}

// An install tree: the launcher, optionally the stand-in Java runtime and the data directory.
fs::path make_tree(const fs::path& root, const std::string& name, bool java, bool data) {
    const fs::path tree = root / name;
    fs::create_directories(tree);
    fs::copy_file(kWinBuild / "vorn_launcher.exe", tree / "vorn_launcher.exe");
    if (java) {
        fs::create_directories(tree / "jre" / "bin");
        fs::copy_file(kWinBuild / "javaw.exe", tree / "jre" / "bin" / "javaw.exe");
    }
    if (data) fs::create_directories(tree / "share" / "vorn");
    return tree;
}

TEST(LauncherUnderWine, StartsTheBundledRuntimeOrShowsTheFailure) {
    ASSERT_TRUE(fs::exists(kWinBuild / "vorn_launcher.exe") && fs::exists(kWinBuild / "javaw.exe"))
        << "the Windows launcher is not built in " << kWinBuild << " (scripts/test.sh builds it)";
    const std::string wine = find_wine();
    if (wine.empty()) GTEST_SKIP() << "no wine on this machine";
    ScratchDir scratch;
    const fs::path root = fs::weakly_canonical(scratch.path());
    // Wine's own command interpreter ending with code 7: can wine start a program at all?
    if (run_wine(wine, root, "cmd /c exit 7", root / "probe.log") != 7)
        GTEST_SKIP() << "wine cannot start a program here: " << vorn::test::slurp(root / "probe.log");

    const std::string install = windows_path(root / "Vorn");
    const std::string data = install + "\\share\\vorn";
    const std::string java = install + "\\jre\\bin\\javaw.exe";
    const std::string command_line = "\"" + java + "\" -Dvorn.home=\"" + data +
                                     "\" -Dvorn.version=2.0.0 -classpath \"" + data +
                                     "\\lib\\flatlaf-3.5.4.jar;" + data + "\\classes\" Vorn ";
    const fs::path tree = make_tree(root, "Vorn", true, true);
    const fs::path record = tree / "jre" / "bin" / "javaw.record";
    {
        SCOPED_TRACE("started in the install directory: the GUI runs in the user's profile");
        EXPECT_EQ(run_wine(wine, tree, "./vorn_launcher.exe --x 'a b'", root / "inside.log"), 0)
            << vorn::test::slurp(root / "inside.log");
        ASSERT_TRUE(wait_for(record, std::chrono::seconds(30)));
        const std::vector<std::string> seen = read_record(record);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0], command_line + "--x \"a b\"");
        EXPECT_FALSE(seen[2].empty());
        EXPECT_EQ(seen[1], seen[2]);  // current directory = USERPROFILE
        fs::remove(record);
    }
    {
        SCOPED_TRACE("started elsewhere: the current directory stays");
        const fs::path elsewhere = root / "VornX";  // begins with the install directory's name
        fs::create_directories(elsewhere);
        EXPECT_EQ(run_wine(wine, elsewhere, "../Vorn/vorn_launcher.exe", root / "elsewhere.log"), 0)
            << vorn::test::slurp(root / "elsewhere.log");
        ASSERT_TRUE(wait_for(record, std::chrono::seconds(30)));
        const std::vector<std::string> seen = read_record(record);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0], command_line);  // no arguments: ends in "Vorn" and one blank
        EXPECT_EQ(seen[1], windows_path(elsewhere));
    }
    {
        SCOPED_TRACE("no Java runtime in the tree: exit code 1");
        const fs::path bare = make_tree(root, "NoJava", false, true);
        EXPECT_EQ(run_wine(wine, bare, "./vorn_launcher.exe", root / "nojava.log"), 1)
            << vorn::test::slurp(root / "nojava.log");
    }
    {
        SCOPED_TRACE("no data directory: exit code 1 and the runtime not started");
        const fs::path no_data = make_tree(root, "NoData", true, false);
        EXPECT_EQ(run_wine(wine, no_data, "./vorn_launcher.exe", root / "nodata.log"), 1)
            << vorn::test::slurp(root / "nodata.log");
        EXPECT_FALSE(wait_for(no_data / "jre" / "bin" / "javaw.record", std::chrono::seconds(1)));
    }
}

}  // namespace
