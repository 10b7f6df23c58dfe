// The registry's table as the harness receives it: every registered test,
// in name order, with the descriptor its markers describe, its name's real
// position in the source, and a function of the right kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "harness/failure.hpp"
#include "harness/registry.hpp"
#include "tests/harness/run/registered_tests.hpp"

namespace {

using harness::RegisteredTest;
using harness::ShouldPanic;
using harness::TestFunction;
using harness::TestType;

// Scans the whole table and returns a reference to the first entry of that name. An unknown name
// throws instead of giving null, so callers can use the result unchecked and a misspelt name shows
// up with its text.
const RegisteredTest& entry(std::string_view name) {
    for (const RegisteredTest* test : harness::static_test_table()) {
        if (test->descriptor.name == name) return *test;
    }
    throw std::runtime_error("no registered test named " + std::string(name));
}

// Compares the whole list at once, so a missing, extra, repeated or misplaced entry fails alike.
TEST(StaticTestTable, HoldsEveryRegisteredTestInByteOrderOfName) {
    std::vector<std::string_view> names;
    for (const RegisteredTest* test : harness::static_test_table()) names.push_back(test->descriptor.name);
    // The order is by byte value, not by alphabet: 'C' (0x43) sorts before 'a' (0x61), so
    // Capital_ignored leads, and '9', 'Z' and '_' decide between the three sort_ names. Tests
    // registered in the other source files of this binary, such as named_by_the_build, stand here
    // too, so a test added to one of them needs its line at the right place.
    const std::vector<std::string_view> expected = {
        "Capital_ignored",
        "alpha_should_panic",
        "bench_ignored",
        "bench_sum",
        "beta_should_panic_with_text",
        "explicit_integration_entry",
        "ignored_and_should_panic",
        "ignored_with_reason",
        "indented_in_namespace",
        "integration_ignored",
        "integration_marked",
        "named_by_the_build",
        "rooted_in_an_outside_project",
        "sort_a9",
        "sort_aZ",
        "sort_a_z",
        "zeta_plain",
    };
    EXPECT_EQ(names, expected);
}

// Looks up each listed test and compares the fields its markers decide. Positions are left to
// PointAtTheirNameInTheRealSource.
TEST(MarkedTests, RecordWhatTheirMarkersSay) {
    struct Case {
        std::string_view name;
        bool ignore;
        // Separates an ignored test without a reason (nullopt) from one with a reason; ignore
        // alone is true for both.
        std::optional<std::string_view> ignore_message;
        ShouldPanic::Kind should_panic;
        std::string_view expected_text;
        TestFunction::Kind kind;
        // Unit unless a row says otherwise, so just the two integration rows spell out a type.
        TestType type = TestType::Unit;
    };
    using P = ShouldPanic::Kind;
    using K = TestFunction::Kind;
    // A plain HARNESS_SHOULD_PANIC gives Yes with an empty text, while the form with a text gives
    // YesWithMessage. The row for ignored_and_should_panic checks that the comma and the quotes
    // inside the marker's text arrive unchanged and that the ignore reason does not mix with it.
    const Case cases[] = {
        {"zeta_plain", false, std::nullopt, P::No, "", K::Test},
        {"alpha_should_panic", false, std::nullopt, P::Yes, "", K::Test},
        {"beta_should_panic_with_text", false, std::nullopt, P::YesWithMessage, "division by zero", K::Test},
        {"Capital_ignored", true, std::nullopt, P::No, "", K::Test},
        {"ignored_with_reason", true, "needs a network", P::No, "", K::Test},
        {"ignored_and_should_panic", true, "slow", P::YesWithMessage, "left, \"right\"", K::Test},
        {"integration_marked", false, std::nullopt, P::No, "", K::Test, TestType::Integration},
        {"integration_ignored", true, std::nullopt, P::No, "", K::Test, TestType::Integration},
        {"bench_sum", false, std::nullopt, P::No, "", K::Benchmark},
        {"bench_ignored", true, std::nullopt, P::No, "", K::Benchmark},
        {"sort_a9", false, std::nullopt, P::No, "", K::Test},
        {"indented_in_namespace", false, std::nullopt, P::No, "", K::Test},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const harness::TestDescriptor& d = entry(c.name).descriptor;
        EXPECT_EQ(d.ignore, c.ignore);
        EXPECT_EQ(d.ignore_message, c.ignore_message);
        EXPECT_EQ(d.should_panic.kind, c.should_panic);
        EXPECT_EQ(d.should_panic.expected, c.expected_text);
        EXPECT_EQ(d.test_type, c.type);
        // No marker in these tests asks for either of these two flags, so both must stay false in
        // every row.
        EXPECT_FALSE(d.compile_fail);
        EXPECT_FALSE(d.no_run);
        EXPECT_EQ(entry(c.name).function.kind(), c.kind);
        // Benchmarks count as static here as well as tests; the contrast is the DynamicTest in
        // RefusesFunctionsThatAreNotPlainTests.
        EXPECT_TRUE(entry(c.name).function.is_static());
    }
}

// The test source, read as the build saw it.
std::string registered_source() {
    // Binary mode keeps every byte as it is in the file, so that offsets in the string can be
    // turned into byte columns without newline translation shifting them.
    std::ifstream in(REGISTERED_TESTS_SOURCE, std::ios::binary);
    // Without this check an unreadable file would give an empty string, and the error would
    // surface later as a missing invocation.
    if (!in) throw std::runtime_error("cannot read " + std::string(REGISTERED_TESTS_SOURCE));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Position {
    std::size_t line;
    std::size_t col;
};

// Where the name stands in "MACRO(name" in the source: line and byte column
// from 1.
Position position_in_source(const std::string& source, std::string_view macro, std::string_view name) {
    // Including the macro and the parenthesis keeps a mention of the bare name, say in a comment
    // or in a function's body, from matching.
    const std::string invocation = std::string(macro) + "(" + std::string(name);
    // A match counts only if the name ends there, at a comma or a closing parenthesis. Looking for
    // sort_a, for instance, would first hit sort_a_z and go on, since '_' follows. A match at the
    // very end of the text reads the string's terminating null, which is neither, and the search
    // goes on to npos.
    std::size_t at = source.find(invocation);
    while (at != std::string::npos && source[at + invocation.size()] != ',' && source[at + invocation.size()] != ')') {
        at = source.find(invocation, at + 1);
    }
    if (at == std::string::npos) throw std::runtime_error("no " + invocation + " in the source");
    // Steps over the macro's name and the parenthesis to the first byte of the test's name.
    const std::size_t name_at = at + macro.size() + 1;
    const std::size_t line_start = source.rfind('\n', name_at);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(source.begin(), source.begin() + name_at, '\n'));
    // The distance from the preceding newline is already a column counted from 1. In
    // "HARNESS_TEST(zeta_plain)" at the start of a line the name follows the newline and 13 bytes,
    // so the column is 14; indented by four spaces it is 18. On the first line there is no newline
    // to measure from, so the offset plus one serves.
    const std::size_t col = line_start == std::string::npos ? name_at + 1 : name_at - line_start;
    return {line, col};
}

// Works out the expected positions from the text at run time, so lines can be added to or moved in
// registered_tests.cpp without touching numbers here.
TEST(MarkedTests, PointAtTheirNameInTheRealSource) {
    const std::string source = registered_source();
    struct Case {
        // Needed for the search and for the column, as HARNESS_BENCH is one byte longer than
        // HARNESS_TEST.
        std::string_view macro;
        std::string_view name;
    };
    const Case cases[] = {
        {"HARNESS_TEST", "zeta_plain"},
        {"HARNESS_TEST", "alpha_should_panic"},
        {"HARNESS_TEST", "beta_should_panic_with_text"},
        {"HARNESS_TEST", "Capital_ignored"},
        {"HARNESS_TEST", "ignored_with_reason"},
        {"HARNESS_TEST", "ignored_and_should_panic"},
        {"HARNESS_TEST", "integration_marked"},
        {"HARNESS_TEST", "integration_ignored"},
        {"HARNESS_BENCH", "bench_sum"},
        {"HARNESS_BENCH", "bench_ignored"},
        {"HARNESS_TEST", "sort_a_z"},
        {"HARNESS_TEST", "indented_in_namespace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const harness::TestDescriptor& d = entry(c.name).descriptor;
        const Position expected = position_in_source(source, c.macro, c.name);
        EXPECT_EQ(d.source_path, "tests/harness/run/registered_tests.cpp");
        EXPECT_EQ(d.start_line, expected.line);
        EXPECT_EQ(d.start_col, expected.col);
        EXPECT_EQ(d.end_line, expected.line);
        // The end column is one past the name's last byte: zeta_plain, ten bytes from column 14,
        // ends at 24.
        EXPECT_EQ(d.end_col, expected.col + c.name.size());
    }
}

// The values are those written by hand in explicit_entry, none of them a real position, so
// registration must hand them on without working out its own.
TEST(ExplicitEntry, KeepsItsOwnDescriptor) {
    const harness::TestDescriptor& d = entry("explicit_integration_entry").descriptor;
    EXPECT_EQ(d.test_type, TestType::Integration);
    EXPECT_EQ(d.source_path, "somewhere/else.cpp");
    EXPECT_EQ(d.start_line, 117u);
    EXPECT_EQ(d.start_col, 4u);
    EXPECT_EQ(d.end_line, 117u);
    EXPECT_EQ(d.end_col, 30u);
}

// Its own file reads relative to the root it was built with, in the table
// and in failures; a file outside that root keeps the path it was built
// with (relative already: this project's own build records it so).
TEST(PackageRoot, MakesTheSourcePathAndFailurePositionsUnderItRelative) {
    const RegisteredTest& rooted = entry("rooted_in_an_outside_project");
    EXPECT_EQ(rooted.descriptor.source_path, "rooted_tests.cpp");
    try {
        // The body raises a failure, so control is expected in the handler; a normal return
        // reaches the line below and fails the test.
        harness::run_test_function(rooted.function);
        ADD_FAILURE() << "the rooted test raised no failure";
    } catch (const harness::TestFailure& failure) {
        EXPECT_STREQ(failure.where().file, "rooted_tests.cpp");
    }
    try {
        harness::raise_failure("raised outside the root");
    } catch (const harness::TestFailure& failure) {
        EXPECT_STREQ(failure.where().file, "tests/harness/run/registration_test.cpp");
    }
}

// A file the build names itself: its tests record that name as it is, and
// their positions as the marker gives them; its failures keep the file's
// own path.
TEST(NamedSourcePath, GoesIntoTheDescriptorAndNotIntoFailures) {
    const RegisteredTest& named = entry("named_by_the_build");
    // The backslash must survive: the name given by the build is neither normalised nor made
    // relative.
    EXPECT_EQ(named.descriptor.source_path, "run\\named_source_tests.cpp");
    // Fixed numbers, unlike the positions checked above: two comment lines and two includes come
    // before the test, and "HARNESS_TEST(" takes 13 bytes. A line added above that test means
    // changing this one.
    EXPECT_EQ(named.descriptor.start_line, 5u);
    EXPECT_EQ(named.descriptor.start_col, 14u);
    try {
        harness::run_test_function(named.function);
        ADD_FAILURE() << "the named test raised no failure";
    } catch (const harness::TestFailure& failure) {
        EXPECT_STREQ(failure.where().file, "tests/harness/run/named_source_tests.cpp");
    }
}

TEST(TestWrapper, PlainFunctionThatReturnsNothingRunsItsBodyAndSucceeds) {
    // The counter is global and goes on counting for the whole process, so the check is on the
    // difference and not on a total.
    const int runs_before = registered::plain_runs;
    EXPECT_EQ(harness::run_test_function(entry("zeta_plain").function), std::nullopt);
    EXPECT_EQ(registered::plain_runs, runs_before + 1);
}

TEST(TestWrapper, RaisedFailurePassesThroughWithItsMessage) {
    try {
        harness::run_test_function(entry("beta_should_panic_with_text").function);
        FAIL() << "the body's failure did not pass through";
    } catch (const harness::TestFailure& failure) {
        // The whole raised text comes through, not just the part the marker expects. The failure
        // leaves run_test_function even though this test should panic, so judging that is left to
        // the caller.
        EXPECT_EQ(failure.message(), "attempt at division by zero");
    }
}

// A status other than zero comes back as a text and is not thrown, which is how it differs from a
// raised failure.
TEST(TestWrapper, NonZeroTerminationStatusIsAFailureText) {
    EXPECT_EQ(harness::run_test_function(entry("explicit_integration_entry").function),
              "the test returned a termination value with a non-zero status code (3) which indicates a failure");

    struct Case {
        // A plain function pointer, to which the lambdas below convert because they capture
        // nothing.
        int (*function)();
        std::optional<std::string> expected;
    };
    // Zero alone is success. Negative values keep their sign in the text, down to INT_MIN, whose
    // magnitude does not fit in an int.
    const Case cases[] = {
        {[] { return 0; }, std::nullopt},
        {[] { return -1; },
         "the test returned a termination value with a non-zero status code (-1) which indicates a failure"},
        {[] { return 101; },
         "the test returned a termination value with a non-zero status code (101) which indicates a failure"},
        {[] { return INT_MIN; },
         "the test returned a termination value with a non-zero status code (-2147483648) which indicates a failure"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(harness::run_test_function(TestFunction{c.function}), c.expected);
    }
}

struct MadeAtRunTime final : harness::DynamicTest {
    // Would count as success if it were called, so the exception expected below can come only from
    // the refusal.
    int run() override { return 0; }
};

TEST(TestWrapper, RefusesFunctionsThatAreNotPlainTests) {
    MadeAtRunTime made;
    const TestFunction dynamic{made};
    EXPECT_EQ(dynamic.kind(), TestFunction::Kind::Dynamic);
    EXPECT_FALSE(dynamic.is_static());

    // Pointers let the table's own function and the local one share a loop without copying either.
    const TestFunction* refused[] = {&entry("bench_sum").function, &dynamic};
    for (const TestFunction* function : refused) {
        EXPECT_THROW(harness::run_test_function(*function), harness::TestFailure);
    }
}

}  // namespace
