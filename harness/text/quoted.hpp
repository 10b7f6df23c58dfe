#pragma once
// The quoted diagnostic form of a text: between double quotes, with the
// quote, the backslash and control characters escaped. Used wherever a
// message shows a text that may hold anything (verdicts, should-panic
// messages, equality checks).

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace harness {

std::string quoted(std::string_view text);

// The diagnostic form of a value shown by an equality check: integers in
// plain decimal, texts quoted.
template <typename T>
std::string diagnostic(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else {
        return quoted(std::string_view(value));
    }
}

}  // namespace harness
