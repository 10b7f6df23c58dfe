// Environment variables through getenv/setenv/unsetenv. Values are bytes on
// POSIX; a value that is not UTF-8 is reported as NotUnicode.
#include <cstdlib>
#include <string>

#include "platform/env.hpp"
#include "platform/utf8.hpp"

namespace platform {

namespace {

// An embedded NUL would silently shorten the name, and a name with '='
// would read as another variable's entry.
bool valid_name(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

OsError invalid(const char* what) { return make_error(ErrorKind::InvalidInput, what); }

}  // namespace

EnvVar get_env(std::string_view name) {
    EnvVar var;
    if (!valid_name(name)) return var;
    const char* raw = std::getenv(std::string(name).c_str());
    if (raw == nullptr) return var;
    std::string value(raw);
    if (!is_valid_utf8(value)) {
        var.state = EnvVar::State::NotUnicode;
        return var;
    }
    var.state = EnvVar::State::Set;
    var.value = std::move(value);
    return var;
}

Result<void> set_env(std::string_view name, std::string_view value) {
    if (!valid_name(name)) return Unexpected{invalid("environment variable name is empty or holds '=' or NUL")};
    if (value.find('\0') != std::string_view::npos) return Unexpected{invalid("environment variable value holds NUL")};
    if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) return Unexpected{last_os_error()};
    return {};
}

Result<void> unset_env(std::string_view name) {
    if (!valid_name(name)) return Unexpected{invalid("environment variable name is empty or holds '=' or NUL")};
    if (::unsetenv(std::string(name).c_str()) != 0) return Unexpected{last_os_error()};
    return {};
}

}  // namespace platform
