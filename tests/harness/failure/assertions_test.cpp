// The checks a test body uses, over values and results of any type: what
// they accept, and the message a failed one raises.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "harness/assertions.hpp"

namespace {

// The equality operator decides whether `assert_eq` passes, and the stream operator supplies the
// text of a failed one, so Point{1, 2} appears as (1, 2).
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
std::string describe(const Problem& problem) { return "problem: " + problem.what; }

// `ok()` looks only at `held`; `problem` exists in a success too, where `{}` leaves its text
// empty.
template <typename T>
struct Outcome {
    std::optional<T> held;
    Problem problem;
    bool ok() const { return held.has_value(); }
    const Problem& error() const { return problem; }
    // Callable only on an rvalue, since it moves the value out. `held` must be set: dereferencing
    // an empty optional is undefined, so `ok()` has to be asked first.
    T value() && { return std::move(*held); }
};

// Turns a failure into a string that can be compared. Only TestFailure is caught, so another
// exception leaves through the caller, and a check that passes yields a marker text that matches
// no expected message.
template <typename Check>
std::string message_of(Check check) {
    try {
        check();
    } catch (const harness::TestFailure& failure) {
        return failure.message();
    }
    return "(no failure)";
}

TEST(AssertEq, ShowsEachKindOfValueInItsOwnForm) {
    struct Case {
        std::string message;
        std::string expected;
    };
    // The messages are produced while the array is built, so each assertion has already run before
    // the first comparison.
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
    };
    for (const Case& c : cases) EXPECT_EQ(c.message, c.expected);
}

TEST(AssertEq, EqualValuesRaiseNothing) {
    EXPECT_NO_THROW(harness::assert_eq(1.5, 1.5));
    EXPECT_NO_THROW(harness::assert_eq(Point{4, 5}, Point{4, 5}));
    // The two sides may differ in type, here a std::string against a literal.
    EXPECT_NO_THROW(harness::assert_eq(std::string("x"), "x"));
}

TEST(ResultChecks, TakeAnyResultWithOkErrorAndValue) {
    EXPECT_EQ(harness::unwrap(Outcome<int>{42, {}}), 42);
    EXPECT_EQ(harness::expect(Outcome<std::string>{"text", {}}, "reading"), "text");
    // `expect` puts the caller's text before the described error, where `unwrap` below has a fixed
    // text.
    EXPECT_EQ(message_of([] { (void)harness::expect(Outcome<int>{std::nullopt, {"gone"}}, "reading"); }),
              "reading: problem: gone");
    EXPECT_EQ(message_of([] { (void)harness::unwrap(Outcome<int>{std::nullopt, {"gone"}}); }),
              "called `unwrap` on an error result: problem: gone");
}

}  // namespace
