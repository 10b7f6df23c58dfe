#pragma once
// The quoted diagnostic form of a text: between double quotes, with the
// quote, the backslash and control characters escaped. Used wherever a
// message shows a text that may hold anything (verdicts, should-panic
// messages, equality checks), and the form in which an equality check
// shows a value.

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace harness {

std::string quoted(std::string_view text);

// Whether a value prints with operator<<, the form assert_eq falls back on.
template <typename T>
concept Printable = requires(std::ostream& out, const T& value) { out << value; };

// The diagnostic form of a value shown by an equality check: booleans as
// true/false, integers in plain decimal, texts quoted, anything else as
// its operator<< prints it.
template <typename T>
std::string diagnostic(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return quoted(std::string_view(value));
    } else if constexpr (Printable<T>) {
        std::ostringstream out;
        out << value;
        return std::move(out).str();
    } else {
        static_assert(Printable<T>, "assert_eq needs values that print with operator<<(std::ostream&, const T&)");
        return {};
    }
}

}  // namespace harness
