#pragma once
// Environment variables, telling unset apart from set-but-not-Unicode.

#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace platform {

struct EnvVar {
    enum class State { Unset, Set, NotUnicode };
    State state = State::Unset;
    std::string value;  // UTF-8; meaningful only when state is Set

    bool is_set() const { return state == State::Set; }
};

// On Windows the value is read as UTF-16 from the system and converted;
// unpaired surrogates make it NotUnicode.
EnvVar get_env(std::string_view name);

Result<void> set_env(std::string_view name, std::string_view value);
Result<void> unset_env(std::string_view name);

}  // namespace platform
