#pragma once
// The checks a test body uses. Each raises a failure (harness/failure.hpp)
// in one of five forms:
//   1. fail(message)                      -> the message alone
//   2. expect(result, message)            -> "message: <error rendering>"
//   3. unwrap(result)                     -> unexpected_error_text + ": <error rendering>"
//   4. unwrap(optional)                   -> missing_value_text
//   5. assert_eq(left, right[, message])  -> "assertion `left == right` failed..."
// A result is anything with ok() and error(), and value() unless it carries
// nothing; an error's rendering comes from an ADL-visible describe(error).

#include <concepts>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "harness/failure.hpp"
#include "harness/diagnostic.hpp"

namespace harness {

inline constexpr std::string_view unexpected_error_text = "called `unwrap` on an error result";
inline constexpr std::string_view missing_value_text = "called `unwrap` on an absent value";

[[noreturn]] inline void fail(std::string message, std::source_location where = std::source_location::current()) {
    raise_failure(std::move(message), where);
}

template <typename R>
concept CheckedResult = !std::is_lvalue_reference_v<R> && requires(const R& result) {
    { result.ok() } -> std::convertible_to<bool>;
    result.error();
};

template <CheckedResult R>
auto expect(R&& result, std::string_view message, std::source_location where = std::source_location::current()) {
    if (!result.ok()) raise_failure(std::string(message) + ": " + describe(result.error()), where);
    if constexpr (requires { std::move(result).value(); }) return std::move(result).value();
}

template <CheckedResult R>
auto unwrap(R&& result, std::source_location where = std::source_location::current()) {
    if (!result.ok()) raise_failure(std::string(unexpected_error_text) + ": " + describe(result.error()), where);
    if constexpr (requires { std::move(result).value(); }) return std::move(result).value();
}

template <typename T>
T unwrap(std::optional<T>&& value, std::source_location where = std::source_location::current()) {
    if (!value) raise_failure(std::string(missing_value_text), where);
    return std::move(*value);
}

// The message of a failed equality check; shared with anyone who needs to
// show the same text.
std::string equality_message(std::string_view left, std::string_view right, const std::string* own_message);

// Whether left == right is a valid test; assert_eq needs nothing more.
template <typename L, typename R>
concept ComparableWith = requires(const L& left, const R& right) {
    { left == right } -> std::convertible_to<bool>;
};

template <typename L, typename R>
void assert_eq(const L& left, const R& right, const std::string& message,
               std::source_location where = std::source_location::current()) {
    static_assert(ComparableWith<L, R>, "assert_eq needs values that compare with ==");
    if constexpr (ComparableWith<L, R>) {
        if (!(left == right)) raise_failure(equality_message(diagnostic(left), diagnostic(right), &message), where);
    }
}

template <typename L, typename R>
void assert_eq(const L& left, const R& right, std::source_location where = std::source_location::current()) {
    static_assert(ComparableWith<L, R>, "assert_eq needs values that compare with ==");
    if constexpr (ComparableWith<L, R>) {
        if (!(left == right)) raise_failure(equality_message(diagnostic(left), diagnostic(right), nullptr), where);
    }
}

}  // namespace harness
