// Environment variables through GetEnvironmentVariableW and
// SetEnvironmentVariableW: the process's own UTF-16 block, which child
// processes inherit. The C runtime's getenv keeps a separate copy and is
// not used.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/env.hpp"
#include "platform/win32/wide_text.hpp"

namespace platform {

namespace {

bool valid_name(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

OsError invalid(const char* what) { return make_error(ErrorKind::InvalidInput, what); }

}  // namespace

EnvVar get_env(std::string_view name) {
    EnvVar var;
    if (!valid_name(name)) return var;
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

Result<void> set_env(std::string_view name, std::string_view value) {
    if (!valid_name(name)) return Unexpected{invalid("environment variable name is empty or holds '=' or NUL")};
    if (value.find('\0') != std::string_view::npos) return Unexpected{invalid("environment variable value holds NUL")};
    auto wide_name = win32::to_wide(name);
    auto wide_value = win32::to_wide(value);
    if (!wide_name || !wide_value) return Unexpected{invalid("environment variable name or value is not UTF-8")};
    if (!SetEnvironmentVariableW(wide_name->c_str(), wide_value->c_str())) return Unexpected{last_os_error()};
    return {};
}

Result<void> unset_env(std::string_view name) {
    if (!valid_name(name)) return Unexpected{invalid("environment variable name is empty or holds '=' or NUL")};
    auto wide_name = win32::to_wide(name);
    if (!wide_name) return Unexpected{invalid("environment variable name is not UTF-8")};
    // Removing a variable that is not there is not an error, as on POSIX.
    if (!SetEnvironmentVariableW(wide_name->c_str(), nullptr) && GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
        return Unexpected{last_os_error()};
    }
    return {};
}

}  // namespace platform
