// Environment variables: the checks and the lock that both platforms share.
#include "platform/env.hpp"

#include <mutex>
#include <shared_mutex>

#include "platform/env_backend.hpp"

namespace platform {

bool valid_env_name(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

namespace {

OsError invalid(const char* what) { return make_error(ErrorKind::InvalidInput, what); }

constexpr const char* bad_name = "environment variable name is empty or holds '=' or NUL";

}  // namespace

// The lock is a local static, so it is built on first use and is ready even for a caller that runs
// during static initialisation.
std::shared_mutex& environment_lock() {
    static std::shared_mutex lock;
    return lock;
}

EnvVar get_env(std::string_view name) {
    // A name that no variable can have reads as Unset, without an error and without taking the
    // lock.
    if (!valid_env_name(name)) return EnvVar{};
    std::shared_lock reading(environment_lock());
    return backend::read_env(name);
}

// Name and value are checked before the exclusive lock is taken, as the backend relies on both
// checks. An empty value passes; refusals carry code 0 and kind InvalidInput.
Result<void> set_env(std::string_view name, std::string_view value) {
    if (!valid_env_name(name)) return Unexpected{invalid(bad_name)};
    if (value.find('\0') != std::string_view::npos) return Unexpected{invalid("environment variable value holds NUL")};
    std::unique_lock writing(environment_lock());
    return backend::write_env(name, value);
}

Result<void> unset_env(std::string_view name) {
    if (!valid_env_name(name)) return Unexpected{invalid(bad_name)};
    std::unique_lock writing(environment_lock());
    return backend::remove_env(name);
}

}  // namespace platform
