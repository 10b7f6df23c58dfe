// The process's arguments on Windows: the UTF-16 command line, split by the
// system's own rules (platform/win32/command_line.hpp) and converted to
// UTF-8.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/args.hpp"
#include "platform/win32/command_line.hpp"
#include "platform/win32/wide_text.hpp"

namespace platform {

namespace {

// What CommandLineToArgvW gives for an empty command line: the path of the
// executable. Empty when the system does not say.
std::wstring executable_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::vector<Argument> process_arguments() {
    const std::wstring_view line = GetCommandLineW();
    std::vector<std::wstring> wide = win32::split_command_line(line);
    if (line.empty()) wide.push_back(executable_path());
    std::vector<Argument> arguments;
    arguments.reserve(wide.size());
    for (const std::wstring& argument : wide) {
        // Strict conversion: an unpaired surrogate has no UTF-8 form, and a
        // made-up character must never reach a filter or a path.
        if (auto text = win32::to_utf8(argument)) {
            arguments.push_back({std::move(*text), true});
        } else {
            arguments.push_back({win32::to_utf8_lossy(argument), false});
        }
    }
    return arguments;
}

}  // namespace platform
