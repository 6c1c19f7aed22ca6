// The few Windows system calls made by the launcher and by the stand-in Java runtime of its test,
// declared here from their calling contract on 64-bit Windows (kernel32 and user32 exports, C linkage).
// Only what these two programs use is declared.
#pragma once

#include <cstdint>

namespace vorn::win {

using Dword = std::uint32_t;
using Word = std::uint16_t;
using Bool = int;
using Handle = void*;

// The startup information record of a new process (64-bit layout); the launcher clears it and sets
// only its size field.
struct StartupInfo {
    Dword size;
    wchar_t* reserved;
    wchar_t* desktop;
    wchar_t* title;
    Dword x;
    Dword y;
    Dword x_size;
    Dword y_size;
    Dword x_count_chars;
    Dword y_count_chars;
    Dword fill_attribute;
    Dword flags;
    Word show_window;
    Word reserved2_size;
    unsigned char* reserved2;
    Handle std_input;
    Handle std_output;
    Handle std_error;
};
static_assert(sizeof(StartupInfo) == 104, "startup information record of 64-bit Windows");

// Filled in by the creation of a process.
struct ProcessInformation {
    Handle process;
    Handle thread;
    Dword process_id;
    Dword thread_id;
};
static_assert(sizeof(ProcessInformation) == 24, "process information record of 64-bit Windows");

inline constexpr unsigned kErrorIcon = 0x10;  // message box style: error icon, one OK button

}  // namespace vorn::win

extern "C" {
__declspec(dllimport) vorn::win::Dword __stdcall GetModuleFileNameW(void* module, wchar_t* file_name,
                                                                    vorn::win::Dword size);
__declspec(dllimport) vorn::win::Dword __stdcall GetFileAttributesW(const wchar_t* path);
__declspec(dllimport) vorn::win::Dword __stdcall GetCurrentDirectoryW(vorn::win::Dword size, wchar_t* buffer);
__declspec(dllimport) vorn::win::Bool __stdcall SetCurrentDirectoryW(const wchar_t* path);
__declspec(dllimport) vorn::win::Dword __stdcall GetEnvironmentVariableW(const wchar_t* name, wchar_t* buffer,
                                                                         vorn::win::Dword size);
__declspec(dllimport) vorn::win::Bool __stdcall CreateProcessW(
    const wchar_t* application_name, wchar_t* command_line, void* process_attributes, void* thread_attributes,
    vorn::win::Bool inherit_handles, vorn::win::Dword creation_flags, void* environment,
    const wchar_t* current_directory, vorn::win::StartupInfo* startup_info,
    vorn::win::ProcessInformation* process_information);
__declspec(dllimport) vorn::win::Bool __stdcall CloseHandle(vorn::win::Handle handle);
__declspec(dllimport) wchar_t* __stdcall GetCommandLineW();
__declspec(dllimport) int __stdcall MessageBoxW(void* owner, const wchar_t* text, const wchar_t* caption,
                                                unsigned style);
}
