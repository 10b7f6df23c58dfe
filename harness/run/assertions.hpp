#pragma once
// The checks a test body uses. Each raises a failure (harness/run/failure.hpp)
// in one of five forms:
//   1. fail(message)                      -> the message alone
//   2. expect(result, message)            -> "message: <error rendering>"
//   3. unwrap(result)                     -> unexpected_error_text + ": <error rendering>"
//   4. unwrap(optional)                   -> missing_value_text
//   5. assert_eq(left, right[, message])  -> "assertion `left == right` failed..."
// An error's rendering comes from an ADL-visible describe(error).

#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "harness/run/failure.hpp"
#include "harness/text/quoted.hpp"
#include "platform/error.hpp"

namespace harness {

inline constexpr std::string_view unexpected_error_text = "called `unwrap` on an error result";
inline constexpr std::string_view missing_value_text = "called `unwrap` on an absent value";

[[noreturn]] inline void fail(std::string message, std::source_location where = std::source_location::current()) {
    raise_failure(std::move(message), where);
}

template <typename T, typename E>
T expect(platform::Result<T, E>&& result, std::string_view message,
         std::source_location where = std::source_location::current()) {
    if (!result.ok()) {
        using platform::describe;
        raise_failure(std::string(message) + ": " + describe(result.error()), where);
    }
    if constexpr (!std::is_void_v<T>) return std::move(result).value();
}

template <typename T, typename E>
T unwrap(platform::Result<T, E>&& result, std::source_location where = std::source_location::current()) {
    if (!result.ok()) {
        using platform::describe;
        raise_failure(std::string(unexpected_error_text) + ": " + describe(result.error()), where);
    }
    if constexpr (!std::is_void_v<T>) return std::move(result).value();
}

template <typename T>
T unwrap(std::optional<T>&& value, std::source_location where = std::source_location::current()) {
    if (!value) raise_failure(std::string(missing_value_text), where);
    return std::move(*value);
}

// The message of a failed equality check; shared with anyone who needs to
// show the same text.
std::string equality_message(std::string_view left, std::string_view right, const std::string* own_message);

template <typename L, typename R>
void assert_eq(const L& left, const R& right, const std::string& message,
               std::source_location where = std::source_location::current()) {
    if (!(left == right)) raise_failure(equality_message(diagnostic(left), diagnostic(right), &message), where);
}

template <typename L, typename R>
void assert_eq(const L& left, const R& right, std::source_location where = std::source_location::current()) {
    if (!(left == right)) raise_failure(equality_message(diagnostic(left), diagnostic(right), nullptr), where);
}

}  // namespace harness
