#pragma once
// The checks a test body uses. Each raises a failure (harness/failure.hpp)
// in one of these forms:
//   fail(message)                      -> the message alone
//   expect(result, message)            -> "message: <error rendering>"
//   unwrap(result)                     -> unexpected_error_text + ": <error rendering>"
//   unwrap(optional)                   -> missing_value_text
//   assert_eq(left, right[, message])  -> "assertion `left == right` failed[: message]"
//                                         "\n  left: <left>\n right: <right>"
//   assert_ne, assert_lt, assert_le, assert_gt, assert_ge: the same with
//                                         !=, <, <=, > or >= in place of ==
//   assert_near(left, right, tolerance[, message])
//                                      -> "assertion `|left - right| <= <tolerance>` failed..."
//                                         with the same two lines
//   assert_throws<E>(call[, text[, message]])
//                                      -> "assertion `call throws E` failed[: message]"
//                                         "\n  thrown: <what the call threw>", with a
//                                         text "`call throws E whose what() contains "text"`"
// A result is anything with ok() and error(), and value() unless it carries
// nothing; an error's rendering comes from an ADL-visible describe(error).
// Values are shown in their diagnostic form (harness/diagnostic.hpp).

#include <concepts>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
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

// The message of a failed comparison: "assertion `<comparison>` failed"
// (comparison such as "left < right"), the own message after ": " when
// there is one, then the two values on lines of their own. Shared with
// anyone who needs to show the same text.
std::string comparison_message(std::string_view comparison, std::string_view left, std::string_view right,
                               const std::string* own_message);
// comparison_message of "left == right".
std::string equality_message(std::string_view left, std::string_view right, const std::string* own_message);

// Whether left == right is a valid test; assert_eq needs nothing more.
template <typename L, typename R>
concept ComparableWith = requires(const L& left, const R& right) {
    { left == right } -> std::convertible_to<bool>;
};

namespace detail {

template <typename L, typename R>
concept NotEqualComparable = requires(const L& left, const R& right) {
    { left != right } -> std::convertible_to<bool>;
};
template <typename L, typename R>
concept LessComparable = requires(const L& left, const R& right) {
    { left < right } -> std::convertible_to<bool>;
};
template <typename L, typename R>
concept LessEqualComparable = requires(const L& left, const R& right) {
    { left <= right } -> std::convertible_to<bool>;
};
template <typename L, typename R>
concept GreaterComparable = requires(const L& left, const R& right) {
    { left > right } -> std::convertible_to<bool>;
};
template <typename L, typename R>
concept GreaterEqualComparable = requires(const L& left, const R& right) {
    { left >= right } -> std::convertible_to<bool>;
};

// Out of line, so that each check costs its caller one comparison and one
// call on the failing path.
[[noreturn]] void comparison_failed(std::string_view comparison, const std::string& left, const std::string& right,
                                    const std::string* message, std::source_location where);

template <typename L, typename R>
[[noreturn]] void compared_false(std::string_view comparison, const L& left, const R& right,
                                 const std::string* message, std::source_location where) {
    comparison_failed(comparison, diagnostic(left), diagnostic(right), message, where);
}

}  // namespace detail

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

template <typename L, typename R>
void assert_ne(const L& left, const R& right, const std::string& message,
               std::source_location where = std::source_location::current()) {
    static_assert(detail::NotEqualComparable<L, R>, "assert_ne needs values that compare with !=");
    if constexpr (detail::NotEqualComparable<L, R>) {
        if (!(left != right)) detail::compared_false("left != right", left, right, &message, where);
    }
}

template <typename L, typename R>
void assert_ne(const L& left, const R& right, std::source_location where = std::source_location::current()) {
    static_assert(detail::NotEqualComparable<L, R>, "assert_ne needs values that compare with !=");
    if constexpr (detail::NotEqualComparable<L, R>) {
        if (!(left != right)) detail::compared_false("left != right", left, right, nullptr, where);
    }
}

template <typename L, typename R>
void assert_lt(const L& left, const R& right, const std::string& message,
               std::source_location where = std::source_location::current()) {
    static_assert(detail::LessComparable<L, R>, "assert_lt needs values that compare with <");
    if constexpr (detail::LessComparable<L, R>) {
        if (!(left < right)) detail::compared_false("left < right", left, right, &message, where);
    }
}

template <typename L, typename R>
void assert_lt(const L& left, const R& right, std::source_location where = std::source_location::current()) {
    static_assert(detail::LessComparable<L, R>, "assert_lt needs values that compare with <");
    if constexpr (detail::LessComparable<L, R>) {
        if (!(left < right)) detail::compared_false("left < right", left, right, nullptr, where);
    }
}

template <typename L, typename R>
void assert_le(const L& left, const R& right, const std::string& message,
               std::source_location where = std::source_location::current()) {
    static_assert(detail::LessEqualComparable<L, R>, "assert_le needs values that compare with <=");
    if constexpr (detail::LessEqualComparable<L, R>) {
        if (!(left <= right)) detail::compared_false("left <= right", left, right, &message, where);
    }
}

template <typename L, typename R>
void assert_le(const L& left, const R& right, std::source_location where = std::source_location::current()) {
    static_assert(detail::LessEqualComparable<L, R>, "assert_le needs values that compare with <=");
    if constexpr (detail::LessEqualComparable<L, R>) {
        if (!(left <= right)) detail::compared_false("left <= right", left, right, nullptr, where);
    }
}

template <typename L, typename R>
void assert_gt(const L& left, const R& right, const std::string& message,
               std::source_location where = std::source_location::current()) {
    static_assert(detail::GreaterComparable<L, R>, "assert_gt needs values that compare with >");
    if constexpr (detail::GreaterComparable<L, R>) {
        if (!(left > right)) detail::compared_false("left > right", left, right, &message, where);
    }
}

template <typename L, typename R>
void assert_gt(const L& left, const R& right, std::source_location where = std::source_location::current()) {
    static_assert(detail::GreaterComparable<L, R>, "assert_gt needs values that compare with >");
    if constexpr (detail::GreaterComparable<L, R>) {
        if (!(left > right)) detail::compared_false("left > right", left, right, nullptr, where);
    }
}

template <typename L, typename R>
void assert_ge(const L& left, const R& right, const std::string& message,
               std::source_location where = std::source_location::current()) {
    static_assert(detail::GreaterEqualComparable<L, R>, "assert_ge needs values that compare with >=");
    if constexpr (detail::GreaterEqualComparable<L, R>) {
        if (!(left >= right)) detail::compared_false("left >= right", left, right, &message, where);
    }
}

template <typename L, typename R>
void assert_ge(const L& left, const R& right, std::source_location where = std::source_location::current()) {
    static_assert(detail::GreaterEqualComparable<L, R>, "assert_ge needs values that compare with >=");
    if constexpr (detail::GreaterEqualComparable<L, R>) {
        if (!(left >= right)) detail::compared_false("left >= right", left, right, nullptr, where);
    }
}

namespace detail {

// Within the tolerance: equal (so also the same infinity), or at most the
// tolerance apart. A NaN is near nothing.
template <typename L, typename R, typename T>
bool within_tolerance(const L& left, const R& right, const T& tolerance) {
    using Common = std::common_type_t<L, R, T>;
    // Integers are compared in a floating type, where their difference
    // cannot wrap around.
    using Wide = std::conditional_t<std::is_floating_point_v<Common>, Common, long double>;
    const Wide a = static_cast<Wide>(left);
    const Wide b = static_cast<Wide>(right);
    if (a == b) return true;
    const Wide difference = a > b ? a - b : b - a;
    return difference <= static_cast<Wide>(tolerance);
}

template <typename L, typename R, typename T>
void check_near(const L& left, const R& right, const T& tolerance, const std::string* message,
                std::source_location where) {
    static_assert(std::is_arithmetic_v<L> && std::is_arithmetic_v<R> && std::is_arithmetic_v<T>,
                  "assert_near needs numbers");
    if constexpr (std::is_arithmetic_v<L> && std::is_arithmetic_v<R> && std::is_arithmetic_v<T>) {
        if (!within_tolerance(left, right, tolerance)) {
            compared_false("|left - right| <= " + diagnostic(tolerance), left, right, message, where);
        }
    }
}

}  // namespace detail

template <typename L, typename R, typename T>
void assert_near(const L& left, const R& right, const T& tolerance, const std::string& message,
                 std::source_location where = std::source_location::current()) {
    detail::check_near(left, right, tolerance, &message, where);
}

template <typename L, typename R, typename T>
void assert_near(const L& left, const R& right, const T& tolerance,
                 std::source_location where = std::source_location::current()) {
    detail::check_near(left, right, tolerance, nullptr, where);
}

namespace detail {

template <typename E>
concept HasWhat = requires(const E& error) {
    { error.what() } -> std::convertible_to<std::string_view>;
};

// Raises the failure of assert_throws. Inside the handler of what the call
// threw (thrown), or after a call that threw nothing. What the handler
// holds and is not the check's to judge goes on instead: a failure raised
// in the call (reported where it was raised), a thread's forced unwind.
[[noreturn]] void throws_failed(const std::type_info& expected, const std::string_view* contains, bool thrown,
                                const std::string* message, std::source_location where);

// Whether what a handler for E caught is a failure raised in the call,
// which is never the exception a check asks for unless it asks for it by
// its own type.
template <typename E>
bool is_raised_failure(const E& caught) {
    if constexpr (std::is_base_of_v<E, TestFailure> && !std::is_same_v<E, TestFailure>) {
        return dynamic_cast<const TestFailure*>(&caught) != nullptr;
    } else {
        return false;
    }
}

template <typename E, typename F>
void check_throws(F&& call, const std::string_view* contains, const std::string* message,
                  std::source_location where) {
    static_assert(std::is_invocable_v<F&&>, "assert_throws needs a callable that takes nothing");
    if constexpr (std::is_invocable_v<F&&>) {
        try {
            std::forward<F>(call)();
        } catch (const E& caught) {
            if (is_raised_failure(caught)) throw;
            if constexpr (HasWhat<E>) {
                if (contains != nullptr && std::string_view(caught.what()).find(*contains) == std::string_view::npos) {
                    throws_failed(typeid(E), contains, true, message, where);
                }
            }
            return;
        } catch (...) {
            throws_failed(typeid(E), contains, true, message, where);
        }
        throws_failed(typeid(E), contains, false, message, where);
    }
}

}  // namespace detail

// The call must throw an E (or a type derived from it); with a text, one
// whose what() contains the text. A failure raised inside the call (a check
// that failed there) is that failure, not the exception asked for, unless
// E is TestFailure itself.
template <typename E, typename F>
void assert_throws(F&& call, std::source_location where = std::source_location::current()) {
    detail::check_throws<E>(std::forward<F>(call), nullptr, nullptr, where);
}

template <typename E, typename F>
void assert_throws(F&& call, std::string_view contains, std::source_location where = std::source_location::current()) {
    static_assert(detail::HasWhat<E>, "assert_throws with a text needs an exception type with what()");
    detail::check_throws<E>(std::forward<F>(call), &contains, nullptr, where);
}

template <typename E, typename F>
void assert_throws(F&& call, std::string_view contains, const std::string& message,
                   std::source_location where = std::source_location::current()) {
    static_assert(detail::HasWhat<E>, "assert_throws with a text needs an exception type with what()");
    detail::check_throws<E>(std::forward<F>(call), &contains, &message, where);
}

}  // namespace harness
