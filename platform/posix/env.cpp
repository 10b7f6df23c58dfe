// Environment variables through getenv/setenv/unsetenv. Values are bytes on
// POSIX; a value that is not UTF-8 is reported as NotUnicode.
#include <cstdlib>
#include <string>

#include "platform/env_backend.hpp"
#include "platform/utf8.hpp"

namespace platform::backend {

EnvVar read_env(std::string_view name) {
    EnvVar var;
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

Result<void> write_env(std::string_view name, std::string_view value) {
    if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) return Unexpected{last_os_error()};
    return {};
}

Result<void> remove_env(std::string_view name) {
    if (::unsetenv(std::string(name).c_str()) != 0) return Unexpected{last_os_error()};
    return {};
}

}  // namespace platform::backend
