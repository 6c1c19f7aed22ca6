// The launcher's steps driven through a fake operating system that keeps the Windows calls' contract
// (lengths returned, required sizes when a buffer is too small) and records every call in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "launcher/core/launcher.hpp"
#include "launcher_settings.hpp"

namespace {

using namespace vorn::launcher;

// The install directory that the default module path yields; the Java and data paths built from it
// are the two paths FakeOs reports as existing.
const std::wstring kInstall = L"C:\\Apps\\Vorn";
const std::wstring kExe = kInstall + L"\\vorn_launcher.exe";
const std::wstring kJava = kInstall + L"\\jre\\bin\\javaw.exe";
const std::wstring kData = kInstall + L"\\share\\vorn";
const std::wstring kProfile = L"C:\\Users\\ada";

struct Message {
    std::wstring text;
    std::wstring title;
};

class FakeOs final : public LauncherPlatform {
public:
    // The world the launcher sees.
    std::wstring module_path = kExe;
    // Any nonzero value leaves module_file_name working normally.
    std::uint32_t module_failure = 1;  // 0: the call fails outright
    // file_attributes answers 0x10 for these paths and kInvalidAttributes for every other path.
    std::set<std::wstring> existing = {kJava, kData};
    std::wstring current = L"D:\\Work";
    std::map<std::wstring, std::wstring> environment = {{L"USERPROFILE", kProfile}};
    bool can_start = true;

    // What the launcher did.
    std::vector<std::wstring> calls;
    std::vector<std::wstring> checked;  // paths whose attributes were asked, in order
    std::wstring application;
    std::wstring command_line;
    std::vector<void*> closed;
    std::vector<Message> messages;

    // Static, so their addresses serve as process and thread handles that outlive each FakeOs and
    // can be compared in closed.
    static inline int process_token = 0;
    static inline int thread_token = 0;

    std::uint32_t module_file_name(wchar_t* buffer, std::uint32_t size) override {
        calls.push_back(L"module_file_name");
        if (module_failure == 0) return 0;
        // A path that does not fit is cut to size - 1 characters and its length reported as size.
        const std::size_t n = std::min<std::size_t>(module_path.size(), size - 1);
        std::copy_n(module_path.begin(), n, buffer);
        buffer[n] = L'\0';
        return module_path.size() >= size ? size : static_cast<std::uint32_t>(n);
    }
    std::uint32_t file_attributes(const wchar_t* path) override {
        calls.push_back(L"file_attributes");
        checked.emplace_back(path);
        return existing.count(path) ? 0x10u : kInvalidAttributes;
    }
    // Shared sizing rule: when the text and its terminator do not fit, nothing is written and the
    // size needed, terminator included, is returned; otherwise the length without the terminator
    // is returned. For a 5-character value, size 5 returns 6, and size 6 writes the text and
    // returns 5.
    static std::uint32_t give(const std::wstring& value, wchar_t* buffer, std::uint32_t size) {
        if (value.size() + 1 > size) return static_cast<std::uint32_t>(value.size() + 1);
        std::copy(value.begin(), value.end(), buffer);
        buffer[value.size()] = L'\0';
        return static_cast<std::uint32_t>(value.size());
    }
    std::uint32_t current_directory(std::uint32_t size, wchar_t* buffer) override {
        calls.push_back(L"current_directory");
        return give(current, buffer, size);
    }
    std::uint32_t environment_variable(const wchar_t* name, wchar_t* buffer, std::uint32_t size) override {
        calls.push_back(std::wstring(L"environment_variable ") + name);
        const auto it = environment.find(name);
        // An absent variable returns 0, and so does an empty value through give, so the launcher
        // sees both cases alike.
        return it == environment.end() ? 0 : give(it->second, buffer, size);
    }
    bool set_current_directory(const wchar_t* path) override {
        calls.push_back(L"set_current_directory");
        // Always succeeds and replaces current, so the tests read the final working directory from
        // current.
        current = path;
        return true;
    }
    bool create_process(const wchar_t* app, wchar_t* command, StartedProcess& started) override {
        calls.push_back(L"create_process");
        application = app;
        command_line = command;
        // The application and command line are recorded before the refusal, so the tests can
        // inspect them after a failed start too.
        if (!can_start) return false;
        started.process = &process_token;
        started.thread = &thread_token;
        return true;
    }
    void close_handle(void* handle) override {
        calls.push_back(L"close_handle");
        closed.push_back(handle);
    }
    void message_box(const wchar_t* text, const wchar_t* title) override {
        calls.push_back(L"message_box");
        messages.push_back({text, title});
    }

    // True only when create_process was called exactly once and the fake let it succeed.
    bool started() const { return std::count(calls.begin(), calls.end(), L"create_process") == 1 && can_start; }
};

// Builds the full Java command line for an install directory: the quoted runtime path, the home
// and version properties, a classpath of the look-and-feel jar and the classes directory, the
// class Vorn, one blank, then the arguments unchanged. It uses kLookAndFeelJar, so it holds
// whichever jar is configured.
std::wstring expected_command(const std::wstring& install, const std::wstring& arguments) {
    const std::wstring data = install + L"\\share\\vorn";
    return L"\"" + install + L"\\jre\\bin\\javaw.exe\" -Dvorn.home=\"" + data +
           L"\" -Dvorn.version=2.0.0 -classpath \"" + data + L"\\" + kLookAndFeelJar + L";" + data +
           L"\\classes\" Vorn " + arguments;
}

// ---------------------------------------------------------------------------------------------------
// The start-up code's rule: what reaches the entry point of a whole command line.

TEST(LauncherArguments, FirstTokenAndTheBlanksAfterItAreDropped) {
    struct Case {
        std::wstring command_line;
        std::wstring arguments;
    };
    // The first token ends at the first character of code 32 or below outside quotes; each quote
    // toggles quoting. The blanks after it are skipped, and the rest is kept byte for byte.
    const Case cases[] = {
        {L"\"C:\\Apps\\Vorn\\vorn_launcher.exe\" --x \"a b\"", L"--x \"a b\""},
        {L"C:\\Apps\\Vorn\\vorn_launcher.exe --x \"a b\"", L"--x \"a b\""},
        {L"\"C:\\Program Files\\Vorn\\vorn_launcher.exe\" one", L"one"},  // blank inside quotes
        {L"C:\\Pro\"gram Fi\"les\\v.exe one", L"one"},                      // quotes toggle mid-token
        {L"\"a\" b", L"b"},                                                  // second quote ends quoting
        {L"\"a\"\" b\" c", L"c"},                                           // third opens it again
        {L"v.exe\t\targ", L"arg"},                                          // tabs end the token
        {L"v.exe \t \r\n arg", L"arg"},                                     // every code 32 and below
        {L"v.exe", L""},
        {L"v.exe   ", L""},
        {L"", L""},
        {L"\"never closed quote arg", L""},                                 // all one token
        {L"v.exe  a  \"b  c\"  ", L"a  \"b  c\"  "},                        // rest byte for byte
        {L"v.exe \"\" ''", L"\"\" ''"},
        {L"v.exe \x00e9t\x00e9", L"\x00e9t\x00e9"},                         // above 32: not a blank
    };
    // PrintToString shows tabs and line breaks escaped in the failure output.
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(arguments_after_program(c.command_line)), c.arguments) << "command line: "
                                                                                       << testing::PrintToString(
                                                                                              c.command_line);
}

TEST(LauncherArguments, ArgumentsReachTheJavaCommandLineUnchanged) {
    struct Case {
        std::wstring command_line;
        std::wstring command_end;
    };
    // Only the tail of each command line is compared, starting from the blank before Vorn.
    const Case cases[] = {
        {L"\"" + kExe + L"\"", L" Vorn "},  // no arguments: "Vorn" and one blank
        {kExe + L"   ", L" Vorn "},
        {kExe + L" --x \"a b\"", L" Vorn --x \"a b\""},
        {kExe + L"\tx\t\"y  z\" \\\"w\\\" ", L" Vorn x\t\"y  z\" \\\"w\\\" "},
    };
    for (const Case& c : cases) {
        FakeOs os;
        const std::wstring args(arguments_after_program(c.command_line));
        EXPECT_EQ(run_launcher(os, args.c_str()), 0);
        // Asserted first so that the subtraction in substr cannot wrap around for a short command
        // line.
        ASSERT_GE(os.command_line.size(), c.command_end.size());
        EXPECT_EQ(os.command_line.substr(os.command_line.size() - c.command_end.size()), c.command_end)
            << testing::PrintToString(c.command_line);
    }
    FakeOs os;
    EXPECT_EQ(run_launcher(os, nullptr), 0);  // an absent text counts as empty
    EXPECT_EQ(os.command_line, expected_command(kInstall, L""));
}

// ---------------------------------------------------------------------------------------------------
// The command line and the start.

TEST(LauncherStart, ExactJavaCommandLine) {
    // The expected literal names the default jar, so the case holds only for that build setting.
    if (!VORN_LAUNCHER_LAF_JAR_IS_DEFAULT) GTEST_SKIP() << "look-and-feel library set to another jar";
    FakeOs os;
    const std::wstring args(arguments_after_program(L"\"" + kExe + L"\" --x \"a b\""));
    EXPECT_EQ(run_launcher(os, args.c_str()), 0);
    EXPECT_EQ(os.application, L"C:\\Apps\\Vorn\\jre\\bin\\javaw.exe");
    EXPECT_EQ(os.command_line,
              L"\"C:\\Apps\\Vorn\\jre\\bin\\javaw.exe\" -Dvorn.home=\"C:\\Apps\\Vorn\\share\\vorn\" "
              L"-Dvorn.version=2.0.0 -classpath "
              L"\"C:\\Apps\\Vorn\\share\\vorn\\lib\\flatlaf-3.5.4.jar;C:\\Apps\\Vorn\\share\\vorn\\classes\" "
              L"Vorn --x \"a b\"");
    EXPECT_TRUE(os.messages.empty());
}

TEST(LauncherStart, StartsWithoutWaitingAndClosesThreadThenProcess) {
    FakeOs os;
    EXPECT_EQ(run_launcher(os, L"a"), 0);
    // With the current directory D:\Work, outside the install, USERPROFILE is never read and the
    // directory is never set.
    const std::vector<std::wstring> calls = {L"module_file_name", L"file_attributes",  L"file_attributes",
                                             L"current_directory", L"create_process", L"close_handle",
                                             L"close_handle"};
    EXPECT_EQ(os.calls, calls);  // started elsewhere: no profile looked up
    EXPECT_EQ(os.checked, (std::vector<std::wstring>{kJava, kData}));
    // The thread handle is closed before the process handle, and the launcher does not wait for
    // the child.
    EXPECT_EQ(os.closed, (std::vector<void*>{&FakeOs::thread_token, &FakeOs::process_token}));
}

TEST(LauncherStart, PathsFormedFromTheLastBackslash) {
    struct Case {
        std::wstring module_path;
        std::wstring install;
    };
    // The install directory is the module path cut at its last backslash. A path with no backslash
    // stays whole, so its derived paths are built on the file name.
    const Case cases[] = {
        {L"C:\\Apps\\Vorn\\vorn_launcher.exe", L"C:\\Apps\\Vorn"},
        {L"\\\\server\\share\\Vorn 2\\bin\\v.exe", L"\\\\server\\share\\Vorn 2\\bin"},
        {L"C:\\v.exe", L"C:"},
        {L"vorn_launcher.exe", L"vorn_launcher.exe"},  // no backslash: the path stays whole
    };
    for (const Case& c : cases) {
        FakeOs os;
        os.module_path = c.module_path;
        // The existing set is matched to each derived path so that both checks pass and the
        // command line can be compared.
        os.existing = {c.install + L"\\jre\\bin\\javaw.exe", c.install + L"\\share\\vorn"};
        EXPECT_EQ(run_launcher(os, L""), 0) << testing::PrintToString(c.module_path);
        EXPECT_EQ(os.command_line, expected_command(c.install, L"")) << testing::PrintToString(c.module_path);
    }
}

// ---------------------------------------------------------------------------------------------------
// The working directory: out of the installation into the user's profile.

TEST(LauncherWorkingDirectory, InsideTheInstallationMovesToTheProfile) {
    // kInstall has 12 characters, so long_inside has 12 + 1 + 246 = 259 characters and long_inside
    // + "w" has 260. With give's rule, the cases show a 259-character current directory or profile
    // is read and a 260-character one is not.
    const std::wstring p259(259, L'p');
    const std::wstring p260(260, L'p');
    const std::wstring long_inside = kInstall + L"\\" + std::wstring(259 - kInstall.size() - 1, L'w');
    struct Case {
        std::wstring current;
        bool has_profile;
        std::wstring profile;
        std::wstring final_directory;
    };
    // Inside means the install path matches case-insensitively and is followed by the end or a
    // backslash. Inside with a usable profile moves to the profile, and every other case keeps the
    // current directory.
    const Case cases[] = {
        {L"C:\\Apps\\Vorn", true, kProfile, kProfile},
        {L"c:\\apps\\vorn\\work", true, kProfile, kProfile},
        {L"C:\\APPS\\VORN\\", true, kProfile, kProfile},
        {L"C:\\Apps\\Vorn\\a\\b\\c", true, kProfile, kProfile},
        {long_inside, true, kProfile, kProfile},  // 259 characters: still read
        {L"C:\\Apps\\VornX", true, kProfile, L"C:\\Apps\\VornX"},
        {L"C:\\Apps\\Vorn.old\\x", true, kProfile, L"C:\\Apps\\Vorn.old\\x"},
        {L"C:\\Apps\\Vor", true, kProfile, L"C:\\Apps\\Vor"},
        {L"C:\\Apps", true, kProfile, L"C:\\Apps"},
        {L"D:\\Work", true, kProfile, L"D:\\Work"},
        {long_inside + L"w", true, kProfile, long_inside + L"w"},  // 260: not read, stays
        {L"C:\\Apps\\Vorn", false, L"", L"C:\\Apps\\Vorn"},        // USERPROFILE absent
        {L"C:\\Apps\\Vorn", true, L"", L"C:\\Apps\\Vorn"},         // empty
        {L"C:\\Apps\\Vorn", true, p259, p259},
        {L"C:\\Apps\\Vorn", true, p260, L"C:\\Apps\\Vorn"},        // too long
    };
    for (const Case& c : cases) {
        FakeOs os;
        os.current = c.current;
        // Cleared so that has_profile alone decides whether USERPROFILE exists.
        os.environment.clear();
        if (c.has_profile) os.environment[L"USERPROFILE"] = c.profile;
        EXPECT_EQ(run_launcher(os, L""), 0);
        EXPECT_EQ(os.current, c.final_directory)
            << "current " << testing::PrintToString(c.current) << ", profile of " << c.profile.size();
        // A directory change must show as exactly one call, and only when the final directory
        // differs.
        const bool changed = std::count(os.calls.begin(), os.calls.end(), L"set_current_directory") == 1;
        EXPECT_EQ(changed, c.final_directory != c.current) << testing::PrintToString(c.current);
        // The directory is settled before the GUI starts.
        EXPECT_EQ(os.calls.end() - std::find(os.calls.begin(), os.calls.end(), L"create_process"), 3);
    }
}

TEST(LauncherWorkingDirectory, PrefixRule) {
    struct Case {
        std::wstring current;
        std::wstring install;
        bool inside;
    };
    // Only a backslash, or the end, may follow the prefix. The case folding covers letters only:
    // '@' and '`' differ by 0x20 just as a letter's two cases do, and so do '[' and '{', yet they
    // do not match.
    const Case cases[] = {
        {L"C:\\Apps\\Vorn", L"C:\\Apps\\Vorn", true},
        {L"c:\\apps\\vorn\\work", L"C:\\Apps\\Vorn", true},
        {L"C:\\Apps\\VornX", L"C:\\Apps\\Vorn", false},
        {L"C:\\Apps\\Vor", L"C:\\Apps\\Vorn", false},
        {L"C:\\Apps/Vorn", L"C:\\Apps\\Vorn", false},
        {L"C:\\Apps\\Vorn/x", L"C:\\Apps\\Vorn", false},         // only a backslash continues the path
        {L"C:\\Apps\\Vorn\\", L"C:\\Apps\\Vorn", true},
        {L"C:\\Apps\\Vorn@", L"C:\\Apps\\Vorn`", false},         // letters only are folded
        {L"C:\\Apps\\Vorn[", L"C:\\Apps\\Vorn{", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inside_install(c.current, c.install), c.inside) << testing::PrintToString(c.current);
}

// ---------------------------------------------------------------------------------------------------
// Failures: one message box titled "Vorn", exit code 1, nothing started.

TEST(LauncherFailures, EveryFailureShowsItsMessageAndReturnsOne) {
    // set_up takes capture-free lambdas, which convert to the function pointer.
    struct Case {
        const char* name;
        void (*set_up)(FakeOs&);
        std::wstring text;
        std::vector<std::wstring> checked;
    };
    // The two line breaks are followed by nothing here, because no path is known yet.
    const std::wstring no_install = L"Cannot determine the Vorn install directory.\n\n";
    // In the 260-character case, "C:\" plus 257 characters leaves no room for the terminator, so
    // the fake reports a cut path. The launcher handles this like an outright failure. When both
    // are missing, the checks stop at the first one.
    const Case cases[] = {
        {"module path fails", [](FakeOs& os) { os.module_failure = 0; }, no_install, {}},
        {"module path of 260", [](FakeOs& os) { os.module_path = L"C:\\" + std::wstring(257, L'v'); },
         no_install, {}},
        {"Java missing", [](FakeOs& os) { os.existing.erase(kJava); },
         L"Bundled Java runtime not found:\n\n" + kJava, {kJava}},
        {"data missing", [](FakeOs& os) { os.existing.erase(kData); },
         L"Vorn data directory not found:\n\n" + kData, {kJava, kData}},
        {"both missing: Java first", [](FakeOs& os) { os.existing.clear(); },
         L"Bundled Java runtime not found:\n\n" + kJava, {kJava}},
        {"start fails", [](FakeOs& os) { os.can_start = false; },
         L"Failed to start the Java runtime:\n\n" + kJava, {kJava, kData}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOs os;
        c.set_up(os);
        EXPECT_EQ(run_launcher(os, L"--x"), 1);
        ASSERT_EQ(os.messages.size(), 1u);
        EXPECT_EQ(os.messages[0].text, c.text);
        EXPECT_EQ(os.messages[0].title, L"Vorn");
        EXPECT_EQ(os.checked, c.checked);
        // Nothing was started, so no handle is closed.
        EXPECT_TRUE(os.closed.empty());
        // The message box is the launcher's last call in each failure.
        EXPECT_EQ(os.calls.back(), L"message_box");
    }
}

// Mended: a formed path that does not fit its 260 characters is not an install directory.
TEST(LauncherFailures, FormedPathThatDoesNotFit) {
    // "\jre\bin\javaw.exe" adds 18 characters: an install directory of 241 gives a Java path of 259.
    for (const std::size_t length : {241u, 242u}) {
        // "C:\" plus length - 3 characters gives an install directory of exactly length
        // characters: 241 yields a 259-character Java path, and 242 yields 260.
        FakeOs os;
        const std::wstring install = L"C:\\" + std::wstring(length - 3, L'i');
        os.module_path = install + L"\\v.exe";
        os.existing = {install + L"\\jre\\bin\\javaw.exe", install + L"\\share\\vorn"};
        const int code = run_launcher(os, L"");
        if (length == 241) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(os.application.size(), 259u);
        } else {
            // The too-long formed path is rejected before any attribute check.
            EXPECT_EQ(code, 1);
            ASSERT_EQ(os.messages.size(), 1u);
            EXPECT_EQ(os.messages[0].text, L"Cannot determine the Vorn install directory.\n\n");
            EXPECT_TRUE(os.checked.empty());
        }
    }
}

// Mended: a command line longer than its 32768 characters starts nothing.
TEST(LauncherFailures, CommandLineThatDoesNotFit) {
    // fixed is the command line with empty arguments, ending in "Vorn" and one blank.
    const std::size_t fixed = expected_command(kInstall, L"").size();
    for (const std::size_t extra : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
        FakeOs os;
        // fixed + kCommandSize - 1 - fixed gives kCommandSize - 1 characters, which leaves exactly
        // the place for the terminator when extra is 0.
        const std::wstring args(kCommandSize - 1 - fixed + extra, L'a');  // extra 0: exactly fits
        const int code = run_launcher(os, args.c_str());
        if (extra == 0) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(os.command_line.size(), kCommandSize - 1);
        } else {
            EXPECT_EQ(code, 1) << extra;
            // The oversized command is refused before create_process is called, yet it reports the
            // start-failure message.
            EXPECT_EQ(std::count(os.calls.begin(), os.calls.end(), L"create_process"), 0) << extra;
            ASSERT_EQ(os.messages.size(), 1u);
            EXPECT_EQ(os.messages[0].text, L"Failed to start the Java runtime:\n\n" + kJava);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The bounded formatting behind every formed text.

TEST(LauncherFormat, FitsOrLeavesAnEmptyTerminatedText) {
    // Filled with '#' so that any character left unwritten would show.
    wchar_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    // "ab", two line breaks and "cde" make 7 characters, and the zero fills the eighth place.
    EXPECT_TRUE(format_text(buffer, 8, L"%ls\n\n%ls", {L"ab", L"cde"}));  // 7 characters and the zero
    EXPECT_EQ(std::wstring(buffer), L"ab\n\ncde");
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    // Eight characters leave no room for the zero, so the call fails and leaves an empty
    // terminated text rather than a cut one.
    EXPECT_FALSE(format_text(buffer, 8, L"%ls\n\n%ls", {L"ab", L"cdef"}));
    EXPECT_EQ(buffer[0], L'\0');
    // The rule applies to literal text alone too: eight characters do not fit in 8.
    EXPECT_FALSE(format_text(buffer, 8, L"12345678", {}));
    EXPECT_EQ(buffer[0], L'\0');
    // The backslash in the format is copied literally, and an empty argument adds nothing, which
    // leaves "\x".
    EXPECT_TRUE(format_text(buffer, 8, L"%ls\\x", {L""}));
    EXPECT_EQ(std::wstring(buffer), L"\\x");
}

}  // namespace
