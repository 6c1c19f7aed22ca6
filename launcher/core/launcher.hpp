// The GUI launcher's portable core. The launcher finds the installation from its own executable path,
// checks that the bundled Java runtime and the installation's data directory exist, leaves the
// installation as working directory for the user's profile, and starts the GUI on that runtime with its
// own command-line arguments, without waiting for it. Every failure ends in one message box and exit
// code 1.
//
// Everything the operating system does goes through `LauncherPlatform`, whose calls keep the contract of
// the Windows calls they stand for (lengths returned, not booleans): the Windows entry point implements
// it with the Windows API, the tests with a fake.
//
//     class WindowsPlatform final : public vorn::launcher::LauncherPlatform { ... };
//     int wWinMain(..., wchar_t* arguments, ...) {
//         WindowsPlatform os;
//         return vorn::launcher::run_launcher(os, arguments);  // 0: GUI started, 1: after a message box
//     }
//
// Texts are wide-character texts ending in a zero character, as the Windows calls take them; on Windows
// wchar_t is a UTF-16 unit, elsewhere (the tests) a wider one holding the same values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace vorn::launcher {

// Buffer sizes in wide characters, the terminating zero included.
inline constexpr std::uint32_t kPathSize = 260;
inline constexpr std::uint32_t kCommandSize = 32768;
inline constexpr std::uint32_t kMessageSize = 1024;

// File attributes reported for a path that does not exist (all bits set).
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// Version of the installation, passed to the GUI as its version property.
inline constexpr const wchar_t* kVersion = L"2.0.0";

// The message box title and the four failure messages.
inline constexpr const wchar_t* kTitle = L"Vorn";
inline constexpr const wchar_t* kNoInstallDirectory = L"Cannot determine the Vorn install directory.";
inline constexpr const wchar_t* kNoJavaRuntime = L"Bundled Java runtime not found:";
inline constexpr const wchar_t* kNoDataDirectory = L"Vorn data directory not found:";
inline constexpr const wchar_t* kJavaNotStarted = L"Failed to start the Java runtime:";

// Formats: every conversion is "%ls", a wide text.
inline constexpr const wchar_t* kDataDirectoryFormat = L"%ls\\share\\vorn";
inline constexpr const wchar_t* kJavaProgramFormat = L"%ls\\jre\\bin\\javaw.exe";
inline constexpr const wchar_t* kMessageFormat = L"%ls\n\n%ls";

// The look-and-feel library on the GUI's class path, relative to the data directory (a build setting).
extern const wchar_t* const kLookAndFeelJar;

// The handles of a started process: closed by the launcher, thread first.
struct StartedProcess {
    void* process = nullptr;
    void* thread = nullptr;
};

class LauncherPlatform {
public:
    virtual ~LauncherPlatform() = default;
    // Path of the running executable into buffer (size characters). Returns its length; 0 on failure,
    // and size (or more) when it did not fit.
    virtual std::uint32_t module_file_name(wchar_t* buffer, std::uint32_t size) = 0;
    // Attributes of a file or directory; kInvalidAttributes when it does not exist.
    virtual std::uint32_t file_attributes(const wchar_t* path) = 0;
    // Current directory into buffer. Returns its length when it fit, else the size it needs (terminator
    // included); 0 on failure.
    virtual std::uint32_t current_directory(std::uint32_t size, wchar_t* buffer) = 0;
    // Value of an environment variable, with the same returns as current_directory; 0 when unset.
    virtual std::uint32_t environment_variable(const wchar_t* name, wchar_t* buffer, std::uint32_t size) = 0;
    virtual bool set_current_directory(const wchar_t* path) = 0;
    // Starts application with command_line (which the call may modify), with no inherited handles, the
    // caller's environment and current directory. True when started; started then holds the handles.
    virtual bool create_process(const wchar_t* application, wchar_t* command_line, StartedProcess& started) = 0;
    virtual void close_handle(void* handle) = 0;
    // An error message box without owner window and with one OK button.
    virtual void message_box(const wchar_t* text, const wchar_t* title) = 0;
};

// The launcher: returns the process exit code. arguments is the text that followed the program name on
// the launcher's command line (nullptr counts as empty).
int run_launcher(LauncherPlatform& os, const wchar_t* arguments);

// What the start-up code hands to the entry point of a whole command line: the first token (ended by
// the first character of code 32 or below outside double quotes; each double quote toggles the
// quoting) and every character of code 32 or below after it are dropped, the rest is kept as it is.
std::wstring_view arguments_after_program(std::wstring_view command_line);

// True when current is the install directory or lies below it: its first install.size() characters
// equal install ignoring the case of the letters A to Z, and they are followed by the end of the text
// or by a backslash.
bool inside_install(std::wstring_view current, std::wstring_view install);

// Writes format into buffer (size characters), each "%ls" replaced by the next text of args. Returns
// false, leaving buffer empty, when the result with its terminator does not fit. buffer always ends in
// a zero character.
bool format_text(wchar_t* buffer, std::size_t size, const wchar_t* format,
                 std::initializer_list<const wchar_t*> args);

// The command line that starts the GUI, formed into buffer (kCommandSize characters); false when it does
// not fit.
bool form_java_command_line(wchar_t* buffer, const wchar_t* java_program, const wchar_t* data_directory,
                            const wchar_t* arguments);

}  // namespace vorn::launcher
