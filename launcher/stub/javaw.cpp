// A stand-in for the bundled Java runtime, for the launcher's test under a Windows emulation: it
// records the command line it was started with, its current directory and the value of USERPROFILE,
// as three lines of UTF-16LE text in "javaw.record" beside itself (written under a temporary name, then renamed, so that a
// reader never sees half of it), and exits 0.
#include <cstdio>
#include <cwchar>
#include <string>

#include "launcher/win/win_calls.hpp"

int main() {
    wchar_t self[1024] = {};
    const vorn::win::Dword n = GetModuleFileNameW(nullptr, self, 1024);
    if (n == 0 || n >= 1024) return 2;
    std::wstring dir(self, n);
    dir.erase(dir.find_last_of(L'\\') + 1);

    wchar_t current[1024] = {};
    const vorn::win::Dword m = GetCurrentDirectoryW(1024, current);
    if (m == 0 || m >= 1024) return 2;

    wchar_t profile[1024] = {};
    const vorn::win::Dword k = GetEnvironmentVariableW(L"USERPROFILE", profile, 1024);
    if (k >= 1024) return 2;

    const std::wstring record = std::wstring(GetCommandLineW()) + L"\n" + current + L"\n" + profile + L"\n";
    const std::wstring part = dir + L"javaw.record.part";
    std::FILE* f = _wfopen(part.c_str(), L"wb");
    if (f == nullptr) return 2;
    for (const wchar_t c : record) {
        const unsigned char bytes[2] = {static_cast<unsigned char>(c & 0xFF),
                                        static_cast<unsigned char>((c >> 8) & 0xFF)};
        std::fwrite(bytes, 1, 2, f);
    }
    if (std::fclose(f) != 0) return 2;
    return _wrename(part.c_str(), (dir + L"javaw.record").c_str()) == 0 ? 0 : 2;
}
