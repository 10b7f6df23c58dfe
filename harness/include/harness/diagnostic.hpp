#pragma once
// The quoted diagnostic form of a text: between double quotes, with the
// quote, the backslash and control characters escaped. Used wherever a
// message shows a text that may hold anything (verdicts, should-panic
// messages, checks), and the form in which a check shows a value.

#include <cstddef>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace harness {

std::string quoted(std::string_view text);

// The shortest text that reads back as the same value (std::to_chars):
// 0.1 + 0.2 shows as 0.30000000000000004, 0.3 as 0.3.
std::string floating_text(float value);
std::string floating_text(double value);
std::string floating_text(long double value);

// "8-byte object <01 00 00 00 02 00 00 00>": a value that has no other form
// to show. Objects of more than 64 bytes show their first 64 and " ...".
std::string object_bytes_text(const void* object, std::size_t size);

// Whether a value prints with operator<<.
template <typename T>
concept Printable = requires(std::ostream& out, const T& value) { out << value; };

namespace detail {

using std::get;

template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};

template <typename T>
concept Range = requires(const T& range) {
    std::begin(range);
    std::end(range);
};

// A pair, a tuple, or a type of one's own that structured bindings take
// apart through get<I>.
template <typename T>
concept TupleLike = requires { std::tuple_size<T>::value; } &&
                    (std::tuple_size<T>::value == 0 || requires(const T& value) { get<0>(value); });

// Ranges show their first elements only, so that a failure over a large
// container stays readable.
inline constexpr std::size_t shown_elements = 32;

}  // namespace detail

// The form of a value in a check's message, by the first rule that fits:
//   bool                      true / false
//   integers (char too)       plain decimal
//   floating point            floating_text
//   nullptr                   nullptr
//   texts (std::string, ...)  quoted; a null const char* as nullptr
//   anything with operator<<  as it prints
//   std::nullopt              nullopt
//   std::optional             optional(<value>), or nullopt
//   ranges                    [<element>, <element>, ...], each element by
//                             these rules; past 32 of them ", ... N more"
//   pairs and tuples          (<first>, <second>, ...)
//   enumerations              the underlying value in decimal
//   anything else             object_bytes_text
template <typename T>
std::string diagnostic(const T& value);

namespace detail {

template <typename T>
std::string range_text(const T& range) {
    std::string text = "[";
    std::size_t count = 0;
    for (const auto& element : range) {
        if (count < shown_elements) {
            if (count > 0) text += ", ";
            text += diagnostic(element);
        }
        ++count;
    }
    if (count > shown_elements) text += ", ... " + std::to_string(count - shown_elements) + " more";
    text += ']';
    return text;
}

template <typename T, std::size_t... I>
std::string tuple_text(const T& value, std::index_sequence<I...>) {
    std::string text = "(";
    ((text += (I == 0 ? "" : ", "), text += diagnostic(get<I>(value))), ...);
    text += ')';
    return text;
}

}  // namespace detail

template <typename T>
std::string diagnostic(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return floating_text(value);
    } else if constexpr (std::is_null_pointer_v<T>) {
        // Before the texts: nullptr converts to a string_view, which would
        // read through it.
        return "nullptr";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if constexpr (std::is_pointer_v<T>) {
            if (value == nullptr) return "nullptr";
        }
        return quoted(std::string_view(value));
    } else if constexpr (Printable<T>) {
        std::ostringstream out;
        out << value;
        return std::move(out).str();
    } else if constexpr (std::is_same_v<T, std::nullopt_t>) {
        return "nullopt";
    } else if constexpr (detail::is_optional<T>::value) {
        return value ? "optional(" + diagnostic(*value) + ")" : "nullopt";
    } else if constexpr (detail::Range<T>) {
        return detail::range_text(value);
    } else if constexpr (detail::TupleLike<T>) {
        return detail::tuple_text(value, std::make_index_sequence<std::tuple_size<T>::value>{});
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else {
        // std::addressof, without the weight of <memory> in every test file.
        return object_bytes_text(__builtin_addressof(value), sizeof(T));
    }
}

}  // namespace harness
