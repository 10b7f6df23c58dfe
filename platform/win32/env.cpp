// Environment variables through GetEnvironmentVariableW and
// SetEnvironmentVariableW: the process's own UTF-16 block, which child
// processes inherit. The C runtime's getenv keeps a separate copy and is
// not used.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/env_backend.hpp"
#include "platform/win32/wide_text.hpp"

namespace platform::backend {

EnvVar read_env(std::string_view name) {
    EnvVar var;
    auto wide_name = win32::to_wide(name);
    if (!wide_name) return var;

    std::vector<wchar_t> buffer(256);
    for (;;) {
        // An empty value also returns 0, and only the last error tells it
        // from an unset one; a successful call need not clear it.
        SetLastError(ERROR_SUCCESS);
        DWORD length = GetEnvironmentVariableW(wide_name->c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return var;
            var.state = EnvVar::State::Set;
            return var;
        }
        if (length < buffer.size()) {
            auto value = win32::to_utf8(std::wstring_view(buffer.data(), length));
            if (!value) {
                var.state = EnvVar::State::NotUnicode;
                return var;
            }
            var.state = EnvVar::State::Set;
            var.value = std::move(*value);
            return var;
        }
        // Too small: length is the size needed, terminator included. The
        // value may grow again between the calls, hence the loop.
        buffer.resize(length);
    }
}

Result<void> write_env(std::string_view name, std::string_view value) {
    auto wide_name = win32::to_wide(name);
    auto wide_value = win32::to_wide(value);
    if (!wide_name || !wide_value) {
        return Unexpected{make_error(ErrorKind::InvalidInput, "environment variable name or value is not UTF-8")};
    }
    if (!SetEnvironmentVariableW(wide_name->c_str(), wide_value->c_str())) return Unexpected{last_os_error()};
    return {};
}

Result<void> remove_env(std::string_view name) {
    auto wide_name = win32::to_wide(name);
    if (!wide_name) return Unexpected{make_error(ErrorKind::InvalidInput, "environment variable name is not UTF-8")};
    // Removing a variable that is not there is not an error, as on POSIX.
    if (!SetEnvironmentVariableW(wide_name->c_str(), nullptr) && GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
        return Unexpected{last_os_error()};
    }
    return {};
}

}  // namespace platform::backend
