// vorn_launcher: the Windows program (GUI subsystem, no window of its own) that starts the suite's GUI
// on the Java runtime bundled with the installation. The steps are the portable core's; this file
// carries them out with the Windows API.
#include "launcher/core/launcher.hpp"
#include "launcher/win/win_calls.hpp"

namespace {

using namespace vorn::launcher;
namespace win = vorn::win;

class WindowsPlatform final : public LauncherPlatform {
public:
    std::uint32_t module_file_name(wchar_t* buffer, std::uint32_t size) override {
        return GetModuleFileNameW(nullptr, buffer, size);
    }
    std::uint32_t file_attributes(const wchar_t* path) override { return GetFileAttributesW(path); }
    std::uint32_t current_directory(std::uint32_t size, wchar_t* buffer) override {
        return GetCurrentDirectoryW(size, buffer);
    }
    std::uint32_t environment_variable(const wchar_t* name, wchar_t* buffer, std::uint32_t size) override {
        return GetEnvironmentVariableW(name, buffer, size);
    }
    bool set_current_directory(const wchar_t* path) override { return SetCurrentDirectoryW(path) != 0; }
    bool create_process(const wchar_t* application, wchar_t* command_line, StartedProcess& started) override {
        win::StartupInfo startup{};
        startup.size = sizeof(win::StartupInfo);
        win::ProcessInformation process{};
        if (CreateProcessW(application, command_line, nullptr, nullptr, 0, 0, nullptr, nullptr, &startup,
                           &process) == 0)
            return false;
        started.process = process.process;
        started.thread = process.thread;
        return true;
    }
    void close_handle(void* handle) override { CloseHandle(handle); }
    void message_box(const wchar_t* text, const wchar_t* title) override {
        MessageBoxW(nullptr, text, title, win::kErrorIcon);
    }
};

}  // namespace

extern "C" int __stdcall wWinMain(void* /*instance*/, void* /*previous*/, wchar_t* arguments, int /*show*/) {
    WindowsPlatform os;
    return run_launcher(os, arguments);
}
