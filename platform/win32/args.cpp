// The process's arguments on Windows: the UTF-16 command line, split by the
// system's own rules and converted to UTF-8.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/args.hpp"
#include "platform/win32/wide_text.hpp"

namespace platform {

std::vector<Argument> process_arguments() {
    std::vector<Argument> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 0; i < count; ++i) {
        std::wstring_view argument(wide[i]);
        // Strict conversion: an unpaired surrogate has no UTF-8 form, and a
        // made-up character must never reach a filter or a path.
        if (auto text = win32::to_utf8(argument)) {
            arguments.push_back({std::move(*text), true});
        } else {
            arguments.push_back({win32::to_utf8_lossy(argument), false});
        }
    }
    LocalFree(wide);
    return arguments;
}

}  // namespace platform
