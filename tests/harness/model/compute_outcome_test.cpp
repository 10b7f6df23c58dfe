// The outcome rules: every should-panic row with its message, and the time
// rule applied after them.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/internal/model/compute_outcome.hpp"

namespace harness {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of TestOutcome; moved into the unnamed namespace below, it would no longer be picked up and a
// failed comparison would lose its readable form.
void PrintTo(const TestOutcome& outcome, std::ostream* os) {
    // Indexed by the position of the held alternative, so the order here must match the order in
    // which the outcome's value declares its alternatives. Adding or reordering one there without
    // changing this list prints a wrong name or reads past its end.
    static const char* const names[] = {"Ok", "Failed", "FailedWithMessage", "Ignored", "TimedOut", "Bench"};
    *os << names[outcome.value.index()];
    // Two outcomes of this kind can differ in their message alone; without the text a mismatch
    // would print the same word on both sides.
    if (auto* m = outcome.get_if<TestOutcome::FailedWithMessage>()) *os << "(" << m->message << ")";
}
}  // namespace harness

namespace {

using namespace std::chrono_literals;
using harness::FailurePayload;
using harness::ShouldPanic;
using harness::TestDescriptor;
using harness::TestOutcome;
using harness::TestType;
using harness::TimeLimits;
using Kind = ShouldPanic::Kind;

// The start position set here comes back in the expected messages as "check/tests/race.cpp:42:6",
// so path, line and column must change together with those rows. An empty path drops the whole "
// at ..." part, line and column included.
TestDescriptor descriptor(ShouldPanic should_panic, std::string_view source_path = "check/tests/race.cpp") {
    TestDescriptor d;
    d.name = "stream_and_hook_check_deliver_exactly_once";
    d.source_path = source_path;
    d.start_line = 42;
    d.start_col = 6;
    d.end_line = 42;
    d.end_col = 49;
    d.should_panic = should_panic;
    // Makes the rows that don't choose a kind fall under a critical time of 1000ms in the limits
    // below, not the 100ms of unit tests.
    d.test_type = TestType::Integration;
    return d;
}

const ShouldPanic no{Kind::No, {}};
const ShouldPanic yes{Kind::Yes, {}};
// An empty text still gives the kind YesWithMessage, so it takes the containment rule and not the
// plain rule of `yes`.
ShouldPanic expecting(std::string_view text) { return {Kind::YesWithMessage, text}; }

std::optional<FailurePayload> text(std::string t) { return FailurePayload::of_text(std::move(t)); }
std::optional<FailurePayload> non_text(std::string type) { return FailurePayload::of_type(std::move(type)); }
// No payload means the test function came back without throwing. That differs from text(""), which
// is a failure whose message happens to be empty.
const std::optional<FailurePayload> returned{};

TestOutcome failed_with(std::string message) { return TestOutcome::FailedWithMessage{std::move(message)}; }

// Rows fill this by position, so the order of the fields matters to the whole table.
struct RuleCase {
    const char* label;
    TestDescriptor descriptor;
    std::optional<FailurePayload> payload;
    TestOutcome expected;
};

// The rows pair the three should-panic kinds with a return, a text failure and a non-text failure.
// With "boom" expected, "big boom" contains it and passes, while "bang" doesn't and yields a
// message quoting both texts. Quoting escapes quotes, backslashes, tabs and newlines, hence the
// doubled backslashes in the expected strings.
TEST(OutcomeRules, ShouldPanicTable) {
    const std::vector<RuleCase> cases = {
        {"plain test returns", descriptor(no), returned, TestOutcome::Ok{}},
        {"plain test fails", descriptor(no), text("boom"), TestOutcome::Failed{}},
        {"plain test fails with a non-text value", descriptor(no), non_text("int"), TestOutcome::Failed{}},
        {"should-panic test fails", descriptor(yes), text("anything"), TestOutcome::Ok{}},
        {"should-panic test fails with a non-text value", descriptor(yes), non_text("int"), TestOutcome::Ok{}},
        {"should-panic test returns", descriptor(yes), returned,
         failed_with("test did not panic as expected at check/tests/race.cpp:42:6")},
        {"should-panic test with a text returns", descriptor(expecting("boom")), returned,
         failed_with("test did not panic as expected at check/tests/race.cpp:42:6")},
        {"should-panic test without a source path returns", descriptor(yes, ""), returned,
         failed_with("test did not panic as expected")},
        {"failure text contains the expected text", descriptor(expecting("boom")), text("big boom"),
         TestOutcome::Ok{}},
        {"failure text equals the expected text", descriptor(expecting("boom")), text("boom"), TestOutcome::Ok{}},
        {"empty expected text is in every text", descriptor(expecting("")), text(""), TestOutcome::Ok{}},
        {"failure text lacks the expected text", descriptor(expecting("boom")), text("bang"),
         failed_with("panic did not contain expected string\n"
                     "      panic message: \"bang\"\n"
                     " expected substring: \"boom\"")},
        {"containment is case-sensitive", descriptor(expecting("Boom")), text("boom"),
         failed_with("panic did not contain expected string\n"
                     "      panic message: \"boom\"\n"
                     " expected substring: \"Boom\"")},
        {"texts are shown in quoted form", descriptor(expecting("a \"b\"\nc")),
         text("line \"one\"\nline\ttwo \\ end"),
         failed_with("panic did not contain expected string\n"
                     "      panic message: \"line \\\"one\\\"\\nline\\ttwo \\\\ end\"\n"
                     " expected substring: \"a \\\"b\\\"\\nc\"")},
        {"non-text value with an expected text", descriptor(expecting("boom")), non_text("std::vector<int>"),
         failed_with("expected panic with string value,\n"
                     " found non-string value: `std::vector<int>`\n"
                     "     expected substring: \"boom\"")},
        {"non-text value, expected text in quoted form", descriptor(expecting("say \"hi\"\n")), non_text("int"),
         failed_with("expected panic with string value,\n"
                     " found non-string value: `int`\n"
                     "     expected substring: \"say \\\"hi\\\"\\n\"")},
    };
    for (const auto& c : cases) {
        // The rows share the same checks, so the label is what tells which row failed.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(harness::compute_outcome(c.descriptor, c.payload, std::nullopt, std::nullopt), c.expected);
        // Without enforced limits, no running time changes an outcome.
        EXPECT_EQ(harness::compute_outcome(c.descriptor, c.payload, std::nullopt, 1h), c.expected);
    }
}

// Limits and running time are optional separately, because the time rule needs both: with either
// one absent, the outcome of the should-panic rules stands.
struct TimeCase {
    const char* label;
    TestDescriptor descriptor;
    std::optional<FailurePayload> payload;
    std::optional<TimeLimits> limits;
    std::optional<std::chrono::nanoseconds> exec_time;
    TestOutcome expected;
};

// The pairs hold the warning time and then the critical time, with the unit pair first: a unit
// test passes at 99ms and times out at 100ms.
const TimeLimits enforced_defaults{true, {50ms, 100ms}, {500ms, 1000ms}, {500ms, 1000ms}};
// Same thresholds with enforcement off, so a result that differs from the set above can come from
// the flag alone.
const TimeLimits reported_only{false, {50ms, 100ms}, {500ms, 1000ms}, {500ms, 1000ms}};
// Tiny thresholds for every kind that a variable can set.
const TimeLimits tiny{true, {1ms, 1ms}, {1ms, 1ms}, {1ms, 1ms}};

// Starts from a plain test that should not panic, so a row using it differs from the others in its
// kind and not in its should-panic rule.
TestDescriptor of_kind(TestType type) {
    TestDescriptor d = descriptor(no);
    d.test_type = type;
    return d;
}

// The critical time itself is already too long: 1000ms less 1ns is Ok, 1000ms is TimedOut. Passing
// the warning time changes nothing, as 999ms against a warning at 500ms shows. The rule looks at
// the outcome after the should-panic rules, so an expected panic taking 5s times out, while a
// failure keeps its own outcome.
TEST(OutcomeRules, TimeRuleTurnsOnlyAnEnforcedOverTimePassIntoTimedOut) {
    const TestOutcome ok = TestOutcome::Ok{};
    const TestOutcome timed_out = TestOutcome::TimedOut{};
    // The unknown kind is run with the 1ms thresholds on purpose: it still passes just under 120s,
    // which shows that its limit does not come from the configured pairs.
    const std::vector<TimeCase> cases = {
        {"below critical (also above warn)", descriptor(no), returned, enforced_defaults, 999ms, ok},
        {"one nanosecond below critical", descriptor(no), returned, enforced_defaults, 1000ms - 1ns, ok},
        {"exactly at critical", descriptor(no), returned, enforced_defaults, 1000ms, timed_out},
        {"above critical", descriptor(no), returned, enforced_defaults, 1200ms, timed_out},
        {"report only", descriptor(no), returned, reported_only, 1h, ok},
        {"no limits", descriptor(no), returned, std::nullopt, 1h, ok},
        {"no measured time", descriptor(no), returned, enforced_defaults, std::nullopt, ok},
        {"unit kind uses the unit pair", of_kind(TestType::Unit), returned, enforced_defaults, 100ms, timed_out},
        {"unit kind below its critical", of_kind(TestType::Unit), returned, enforced_defaults, 99ms, ok},
        {"documentation kind", of_kind(TestType::Documentation), returned, enforced_defaults, 1000ms, timed_out},
        {"unknown kind ignores the variables", of_kind(TestType::Unknown), returned, tiny, 120s - 1ns, ok},
        {"unknown kind at 120 s", of_kind(TestType::Unknown), returned, tiny, 120s, timed_out},
        {"a should-panic pass can time out", descriptor(yes), text("boom"), enforced_defaults, 5s, timed_out},
        {"a failure stays a failure", descriptor(no), text("boom"), enforced_defaults, 5s, TestOutcome::Failed{}},
        {"a should-panic miss stays its message", descriptor(yes), returned, enforced_defaults, 5s,
         failed_with("test did not panic as expected at check/tests/race.cpp:42:6")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(harness::compute_outcome(c.descriptor, c.payload, c.limits, c.exec_time), c.expected);
    }
}

}  // namespace
