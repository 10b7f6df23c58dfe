// The checks a test body uses, over values and results of any type: what
// they accept, and the message a failed one raises.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/assertions.hpp"

namespace {

// Checks the harness's assertions from the outside: each failing one runs inside message_of, which
// catches the TestFailure and hands back its text for comparison with the exact text expected,
// while passing ones are only required not to throw. Point, Problem and Outcome stand for a test
// author's own types, so the checks can rely on nothing but their operators, their describe
// overload and their ok, error and value members. Most tables of failures are arrays of
// MessageCase that go through expect_messages. The expected texts are spelled out whole, so a
// change to the wording, spacing or value rendering of a message has to be made here too.
struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Point& p) { return out << '(' << p.x << ", " << p.y << ')'; }
};

// A result of the test author's own, with its error's rendering found by
// argument-dependent lookup.
struct Problem {
    std::string what;
};
// The "problem: " prefix shows up in the expected texts of the result checks, which proves that
// the message was rendered here and not from the bare what.
std::string describe(const Problem& problem) { return "problem: " + problem.what; }

template <typename T>
struct Outcome {
    // Empty means an error result; ok() is derived from this alone, so problem may stay blank in a
    // success.
    std::optional<T> held;
    Problem problem;
    bool ok() const { return held.has_value(); }
    const Problem& error() const { return problem; }
    // Callable only on an rvalue, and only when ok() holds: dereferencing an empty optional is
    // undefined, so a caller has to test ok() first.
    T value() && { return std::move(*held); }
};

// Runs the check and turns its failure into a string. Only TestFailure is caught; an exception of
// another type leaves through here and fails the surrounding test.
template <typename Check>
std::string message_of(Check check) {
    try {
        check();
    } catch (const harness::TestFailure& failure) {
        return failure.message();
    }
    // A check that wrongly passes yields this text, which matches no expected message, so the case
    // fails instead of going unnoticed.
    return "(no failure)";
}

// The values cover floating point, a streamable type, text, integers, bool, null pointers, a
// vector and an optional. Text is quoted and escaped, and 0.1 + 0.2 must appear as
// 0.30000000000000004: rounded to six digits, both sides would read 0.3 and the failure would
// explain nothing.
TEST(AssertEq, ShowsEachKindOfValueInItsOwnForm) {
    struct Case {
        std::string message;
        std::string expected;
    };
    const Case cases[] = {
        {message_of([] { harness::assert_eq(0.5, 0.25); }),
         "assertion `left == right` failed\n  left: 0.5\n right: 0.25"},
        {message_of([] { harness::assert_eq(Point{1, 2}, Point{1, 3}, "points"); }),
         "assertion `left == right` failed: points\n  left: (1, 2)\n right: (1, 3)"},
        {message_of([] { harness::assert_eq(std::string("a\"b"), "ab"); }),
         "assertion `left == right` failed\n  left: \"a\\\"b\"\n right: \"ab\""},
        {message_of([] { harness::assert_eq(7, 8); }), "assertion `left == right` failed\n  left: 7\n right: 8"},
        {message_of([] { harness::assert_eq(true, false); }),
         "assertion `left == right` failed\n  left: true\n right: false"},
        // Both read through the pointer once.
        {message_of([] {
             // A null pointer has to be told apart before any text is compared, and it is shown as
             // a bare nullptr, without the quotes that text gets.
             const char* no_text = nullptr;
             harness::assert_eq(no_text, "x");
         }),
         "assertion `left == right` failed\n  left: nullptr\n right: \"x\""},
        {message_of([] {
             const char* text = "x";
             harness::assert_eq(text, nullptr);
         }),
         "assertion `left == right` failed\n  left: \"x\"\n right: nullptr"},
        {message_of([] { harness::assert_eq(0.1 + 0.2, 0.3); }),
         "assertion `left == right` failed\n  left: 0.30000000000000004\n right: 0.3"},
        {message_of([] { harness::assert_eq(std::vector<int>{1, 2}, std::vector<int>{1, 3}); }),
         "assertion `left == right` failed\n  left: [1, 2]\n right: [1, 3]"},
        {message_of([] { harness::assert_eq(std::optional<int>{}, std::optional<int>{4}, "found"); }),
         "assertion `left == right` failed: found\n  left: nullopt\n right: optional(4)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.message, c.expected);
}

TEST(AssertEq, EqualValuesRaiseNothing) {
    EXPECT_NO_THROW(harness::assert_eq(1.5, 1.5));
    EXPECT_NO_THROW(harness::assert_eq(Point{4, 5}, Point{4, 5}));
    // The two sides differ in type, std::string and a literal, and are compared by content.
    EXPECT_NO_THROW(harness::assert_eq(std::string("x"), "x"));
}

// A failed check's message, and the one it must be.
struct MessageCase {
    // Labels the case in the trace, since several cases differ only in small details of their
    // messages.
    const char* what;
    std::string message;
    std::string expected;
};

// Taking the array by reference lets N be deduced, so a case added to a table is checked without a
// count to update.
template <std::size_t N>
void expect_messages(const MessageCase (&cases)[N]) {
    for (const MessageCase& c : cases) {
        // The trace lasts until the end of this iteration, so a mismatch is reported with the
        // label of its own case only.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.message, c.expected);
    }
}

// A failed check of each kind: its operation, its message when it has one,
// and both values.
TEST(ComparisonChecks, RaiseTheFormTheirNameSuggests) {
    const MessageCase cases[] = {
        {"ne", message_of([] { harness::assert_ne(3, 3); }), "assertion `left != right` failed\n  left: 3\n right: 3"},
        {"ne with message", message_of([] { harness::assert_ne(std::string("a"), "a", "names differ"); }),
         "assertion `left != right` failed: names differ\n  left: \"a\"\n right: \"a\""},
        {"lt", message_of([] { harness::assert_lt(2, 2); }), "assertion `left < right` failed\n  left: 2\n right: 2"},
        {"lt with message", message_of([] { harness::assert_lt(5, 1, "order"); }),
         "assertion `left < right` failed: order\n  left: 5\n right: 1"},
        {"le", message_of([] { harness::assert_le(0.5, 0.25); }),
         "assertion `left <= right` failed\n  left: 0.5\n right: 0.25"},
        {"le with message", message_of([] { harness::assert_le(3, 2, "m"); }),
         "assertion `left <= right` failed: m\n  left: 3\n right: 2"},
        {"gt", message_of([] { harness::assert_gt(std::string("a"), "b"); }),
         "assertion `left > right` failed\n  left: \"a\"\n right: \"b\""},
        {"gt with message", message_of([] { harness::assert_gt(1, 1, "m"); }),
         "assertion `left > right` failed: m\n  left: 1\n right: 1"},
        {"ge", message_of([] { harness::assert_ge(1u, 2u); }), "assertion `left >= right` failed\n  left: 1\n right: 2"},
        {"ge with message", message_of([] { harness::assert_ge(-1, 0, "m"); }),
         "assertion `left >= right` failed: m\n  left: -1\n right: 0"},
    };
    expect_messages(cases);
}

// The equal pairs mark the boundary: 2 and 2 satisfy assert_le and assert_ge, while the table
// above has assert_lt failing on that same pair.
TEST(ComparisonChecks, HoldingComparisonsRaiseNothing) {
    EXPECT_NO_THROW(harness::assert_ne(1, 2));
    EXPECT_NO_THROW(harness::assert_ne(std::string("a"), "b", "m"));
    EXPECT_NO_THROW(harness::assert_lt(1, 2));
    EXPECT_NO_THROW(harness::assert_le(2, 2));
    EXPECT_NO_THROW(harness::assert_le(1.5, 2.0, "m"));
    EXPECT_NO_THROW(harness::assert_gt(3, 2));
    EXPECT_NO_THROW(harness::assert_ge(2, 2));
    EXPECT_NO_THROW(harness::assert_ge(std::string("b"), "a", "m"));
}

TEST(AssertNear, PassesWithinTheTolerance) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_NO_THROW(harness::assert_near(0.1 + 0.2, 0.3, 1e-12));
    // The difference is exactly 0.5, so the tolerance itself is still within bounds.
    EXPECT_NO_THROW(harness::assert_near(1.0, 1.5, 0.5));
    // Infinity minus infinity is NaN, which is not <= 0, so equal values must be accepted without
    // relying on their difference.
    EXPECT_NO_THROW(harness::assert_near(inf, inf, 0.0));
    EXPECT_NO_THROW(harness::assert_near(3, 4, 1, "whole numbers"));
    EXPECT_NO_THROW(harness::assert_near(1.0f, 1.0, 0.0));
}

TEST(AssertNear, FailsBeyondItWithBothValuesAndTheTolerance) {
    // Comparisons such as <= and > are false when NaN is involved, so the check must require that
    // the difference is within the tolerance; failing only when it is greater would let NaN pass.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const MessageCase cases[] = {
        {"apart", message_of([] { harness::assert_near(0.30000000000000004, 0.4, 1e-9); }),
         "assertion `|left - right| <= 1e-09` failed\n  left: 0.30000000000000004\n right: 0.4"},
        {"with message", message_of([] { harness::assert_near(1.0, 2.0, 0.5, "the mean"); }),
         "assertion `|left - right| <= 0.5` failed: the mean\n  left: 1\n right: 2"},
        {"NaN is near nothing", message_of([&] { harness::assert_near(nan, nan, 1.0); }),
         "assertion `|left - right| <= 1` failed\n  left: nan\n right: nan"},
        // 3u - 5u would wrap around to a huge number, never within 1.
        {"unsigned, no wrap-around", message_of([] { harness::assert_near(5u, 3u, 1u); }),
         "assertion `|left - right| <= 1` failed\n  left: 5\n right: 3"},
    };
    expect_messages(cases);
    // With the smaller value on the left, the distance must still come out as 2, which equals the
    // tolerance.
    EXPECT_NO_THROW(harness::assert_near(3u, 5u, 2u));
}

TEST(AssertThrows, PassesWhenTheCallThrowsTheTypeAskedFor) {
    EXPECT_NO_THROW(harness::assert_throws<std::invalid_argument>([] { throw std::invalid_argument("bad"); }));
    // A type derived from it.
    EXPECT_NO_THROW(harness::assert_throws<std::logic_error>([] { throw std::invalid_argument("bad"); }));
    // The last argument is text that what() must contain; a part of it, here "full" in "disk
    // full", is enough.
    EXPECT_NO_THROW(harness::assert_throws<std::runtime_error>([] { throw std::runtime_error("disk full"); }, "full"));
    // An int has no what(), so the check by type alone must work for types outside std::exception.
    EXPECT_NO_THROW(harness::assert_throws<int>([] { throw 7; }));
    // Asking for TestFailure itself makes the failure the expected outcome, unlike the checks
    // further down that ask for another type and must let it through.
    EXPECT_NO_THROW(
        harness::assert_throws<harness::TestFailure>([] { harness::fail("expected failure"); }, "expected"));
}

TEST(AssertThrows, FailsWithWhatTheCallThrew) {
    // The thrown type is named, followed by its quoted what() where it has one; 42 gives just int.
    // The message is the third argument, so the last case passes an empty text before it, and the
    // heading still carries the what() clause.
    const MessageCase cases[] = {
        {"nothing thrown", message_of([] { harness::assert_throws<std::runtime_error>([] {}); }),
         "assertion `call throws std::runtime_error` failed\n  thrown: nothing"},
        {"another type", message_of([] { harness::assert_throws<std::invalid_argument>([] { throw std::runtime_error("x\"y"); }); }),
         "assertion `call throws std::invalid_argument` failed\n  thrown: std::runtime_error: \"x\\\"y\""},
        {"not a std::exception", message_of([] { harness::assert_throws<std::exception>([] { throw 42; }); }),
         "assertion `call throws std::exception` failed\n  thrown: int"},
        {"text missing", message_of([] { harness::assert_throws<std::runtime_error>([] { throw std::runtime_error("disk full"); }, "empty"); }),
         "assertion `call throws std::runtime_error whose what() contains \"empty\"` failed\n"
         "  thrown: std::runtime_error: \"disk full\""},
        {"with message", message_of([] { harness::assert_throws<std::runtime_error>([] {}, "", "opening"); }),
         "assertion `call throws std::runtime_error whose what() contains \"\"` failed: opening\n  thrown: nothing"},
    };
    expect_messages(cases);
}

// A check that failed inside the call is that failure, also where the check
// asks for a base of the failure's type.
TEST(AssertThrows, LetsAFailureRaisedInTheCallGoOn) {
    // Swallowing the inner failure as a matching std::exception would give "(no failure)" here.
    EXPECT_EQ(message_of([] { harness::assert_throws<std::exception>([] { harness::assert_eq(1, 2); }); }),
              "assertion `left == right` failed\n  left: 1\n right: 2");
    // The bare "inner" shows that the failure passes unchanged, not wrapped in a "call throws"
    // message.
    EXPECT_EQ(message_of([] { harness::assert_throws<std::runtime_error>([] { harness::fail("inner"); }); }), "inner");
}

TEST(ResultChecks, TakeAnyResultWithOkErrorAndValue) {
    // The result is a temporary, as value() requires; its empty braces leave problem blank.
    EXPECT_EQ(harness::unwrap(Outcome<int>{42, {}}), 42);
    EXPECT_EQ(harness::expect(Outcome<std::string>{"text", {}}, "reading"), "text");
    // The caller's own words come first, then the described error: "reading: " and "problem:
    // gone".
    EXPECT_EQ(message_of([] { (void)harness::expect(Outcome<int>{std::nullopt, {"gone"}}, "reading"); }),
              "reading: problem: gone");
    // Without words from the caller, the message opens with a fixed text naming unwrap.
    EXPECT_EQ(message_of([] { (void)harness::unwrap(Outcome<int>{std::nullopt, {"gone"}}); }),
              "called `unwrap` on an error result: problem: gone");
}

}  // namespace
