// The threshold variables (read through an environment the test hands in,
// and once through the real one), the thresholds by test kind and the
// warn/critical comparisons.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "harness/internal/cli/time_limit_variables.hpp"
#include "harness/internal/model/time_limits.hpp"
#include "platform/env.hpp"

// Readable failure output for the readings compared below.
namespace harness {
// googletest finds PrintTo by argument-dependent lookup, so these overloads must sit in the
// namespace of the types they print; in the unnamed namespace below they would not be found and a
// failed comparison would be hard to read.
void PrintTo(const ThresholdPair& p, std::ostream* os) {
    *os << "{warn " << p.warn.count() << " ms, critical " << p.critical.count() << " ms}";
}
void PrintTo(const MalformedThreshold& m, std::ostream* os) { *os << "malformed: " << m.message; }
}  // namespace harness

namespace {

using namespace std::chrono_literals;
using harness::MalformedThreshold;
using harness::Threshold;
using harness::ThresholdPair;
using harness::ThresholdReading;
using harness::TimeLimits;
using platform::EnvVar;

// An empty text is still State::Set, so set("") is a malformed setting to the code under test, not
// a missing one.
EnvVar set(std::string value) { return {EnvVar::State::Set, std::move(value)}; }
EnvVar not_unicode() { return {EnvVar::State::NotUnicode, {}}; }

// An environment of the given variables; every other name is unset. It
// records the names it was asked for, in order.
struct FakeEnv {
    std::map<std::string, EnvVar> vars;
    // Grows by one entry per lookup, unset names and repeats included, so comparing the whole
    // vector checks both the order and the number of reads.
    std::vector<std::string> asked;

    // The returned function holds a pointer to this object, so the FakeEnv must outlive it and
    // stay in place. Each call writes to asked while it looks up vars, which is why reader() is
    // not const.
    harness::EnvReader reader() {
        return [this](std::string_view name) {
            asked.emplace_back(name);
            auto it = vars.find(std::string(name));
            return it == vars.end() ? EnvVar{} : it->second;
        };
    }
};

// Takes plain millisecond counts and wraps them in the variant, so that an expected reading can be
// compared with a returned one directly: a different alternative and a different number both fail.
ThresholdReading pair(std::uint64_t warn, std::uint64_t critical) {
    return ThresholdPair{Threshold{warn}, Threshold{critical}};
}
ThresholdReading malformed(std::string message) { return MalformedThreshold{std::move(message)}; }
ThresholdReading absent() { return std::monostate{}; }

// The value is quoted whole and last, so for an empty value the message ends in the space after
// "got". The variable name is fixed, which limits this helper to cases that read TEST_TIME_UNIT.
std::string no_comma(const std::string& value) {
    return "Duration variable TEST_TIME_UNIT expected to have 2 numbers separated by comma, but got " + value;
}
// Quotes just the part that failed, blanks kept: for "500, 2000" that is " 2000", hence two spaces
// in a row in the message.
std::string not_a_number(const std::string& part) {
    return "Duration value in variable TEST_TIME_UNIT is expected to be a number, but got " + part;
}
const std::string warn_above_critical = "Test execution warn time should be less or equal to the critical time";

struct VariableCase {
    const char* label;
    EnvVar var;
    ThresholdReading expected;
};

// The rows follow one path: split at the first comma, parse warn, parse critical, compare the two.
// "1,2,3" splits into "1" and "2,3", so the complaint is about "2,3"; "2000,x" fails on "x" before
// 2000 is compared with anything. A part is plain digits with at most one leading plus, up to
// 18446744073709551615.
TEST(ThresholdVariable, EachValueReadsAsAPairNothingOrItsFailureMessage) {
    const std::vector<VariableCase> cases = {
        {"absent", EnvVar{}, absent()},
        {"not valid Unicode", not_unicode(), absent()},
        {"plain", set("500,2000"), pair(500, 2000)},
        {"leading plus on both", set("+500,+2000"), pair(500, 2000)},
        {"equal parts", set("500,500"), pair(500, 500)},
        {"zeros and leading zeros", set("0,007"), pair(0, 7)},
        {"largest unsigned 64-bit", set("18446744073709551615,18446744073709551615"),
         pair(18446744073709551615ull, 18446744073709551615ull)},
        {"empty", set(""), malformed(no_comma(""))},
        {"no comma", set("500"), malformed(no_comma("500"))},
        {"space inside", set("500 2000"), malformed(no_comma("500 2000"))},
        {"space after comma", set("500, 2000"), malformed(not_a_number(" 2000"))},
        {"space before comma", set("500 ,2000"), malformed(not_a_number("500 "))},
        {"second comma", set("1,2,3"), malformed(not_a_number("2,3"))},
        {"empty warn", set(",500"), malformed(not_a_number(""))},
        {"empty critical", set("500,"), malformed(not_a_number(""))},
        {"minus sign", set("-1,5"), malformed(not_a_number("-1"))},
        {"plus alone", set("+,5"), malformed(not_a_number("+"))},
        {"two pluses", set("1,++5"), malformed(not_a_number("++5"))},
        {"one above the largest", set("18446744073709551616,1"),
         malformed(not_a_number("18446744073709551616"))},
        {"far above the largest", set("1,99999999999999999999999"),
         malformed(not_a_number("99999999999999999999999"))},
        {"warn is parsed first", set("a,b"), malformed(not_a_number("a"))},
        {"units are not accepted", set("500ms,1s"), malformed(not_a_number("500ms"))},
        {"warn above critical", set("2000,500"), malformed(warn_above_critical)},
        // Both parts must parse before their order is looked at.
        {"warn above a bad critical", set("2000,x"), malformed(not_a_number("x"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeEnv env;
        if (c.var.state != EnvVar::State::Unset) env.vars["TEST_TIME_UNIT"] = c.var;
        EXPECT_EQ(harness::inspect_threshold_variable("TEST_TIME_UNIT", env.reader()), c.expected);
    }
}

// The table above reads a single variable, so a name fixed inside the messages would pass there;
// two other names show that it comes from the argument.
TEST(ThresholdVariable, MessagesNameTheVariableThatWasRead) {
    FakeEnv env;
    env.vars["TEST_TIME_INTEGRATION"] = set("500, 2000");
    env.vars["TEST_TIME_DOCTEST"] = set("");
    EXPECT_EQ(harness::inspect_threshold_variable("TEST_TIME_INTEGRATION", env.reader()),
              malformed("Duration value in variable TEST_TIME_INTEGRATION is expected to be a number, but got  2000"));
    EXPECT_EQ(harness::inspect_threshold_variable("TEST_TIME_DOCTEST", env.reader()),
              malformed("Duration variable TEST_TIME_DOCTEST expected to have 2 numbers separated by comma, but got "));
}

TEST(ThresholdVariable, ReadsTheProcessEnvironment) {
    const std::string name = "HARNESS_RUN_TEST_THRESHOLD";
    ASSERT_TRUE(platform::set_env(name, "+250,750").ok());
    EXPECT_EQ(harness::read_threshold_pair(name, platform::get_env).value(),
              (ThresholdPair{Threshold{250}, Threshold{750}}));
    ASSERT_TRUE(platform::unset_env(name).ok());
    // Two layers: value() needs the read itself to have succeeded, and the empty optional inside
    // it says that no setting was found. It also shows that the pair read before was not kept.
    EXPECT_EQ(harness::read_threshold_pair(name, platform::get_env).value(), std::nullopt);
}

TEST(MakeTimeLimits, UnsetOrNonUnicodeVariablesGiveEachKindItsDefault) {
    for (bool enforce : {false, true}) {
        SCOPED_TRACE(enforce);
        FakeEnv env;
        // One variable is unreadable and two are unset, so a single call goes through both ways of
        // ending at a default.
        env.vars["TEST_TIME_INTEGRATION"] = not_unicode();
        TimeLimits limits = harness::make_time_limits(enforce, env.reader()).value();
        EXPECT_EQ(limits.enforce, enforce);
        EXPECT_EQ(limits.unit, (ThresholdPair{50ms, 100ms}));
        EXPECT_EQ(limits.integration, (ThresholdPair{500ms, 1000ms}));
        EXPECT_EQ(limits.documentation, (ThresholdPair{500ms, 1000ms}));
    }
}

// Six different numbers make a swapped variable, or warn and critical exchanged, visible in the
// comparisons.
TEST(MakeTimeLimits, EachVariableSetsItsOwnKindAndTheyAreReadInOrder) {
    FakeEnv env;
    env.vars["TEST_TIME_UNIT"] = set("1,2");
    env.vars["TEST_TIME_INTEGRATION"] = set("3,4");
    env.vars["TEST_TIME_DOCTEST"] = set("5,6");
    TimeLimits limits = harness::make_time_limits(true, env.reader()).value();
    EXPECT_EQ(limits.unit, (ThresholdPair{1ms, 2ms}));
    EXPECT_EQ(limits.integration, (ThresholdPair{3ms, 4ms}));
    EXPECT_EQ(limits.documentation, (ThresholdPair{5ms, 6ms}));
    // The order decides which of several malformed variables stops the program.
    EXPECT_EQ(env.asked, (std::vector<std::string>{"TEST_TIME_UNIT", "TEST_TIME_INTEGRATION", "TEST_TIME_DOCTEST"}));
}

TEST(MakeTimeLimits, ReadsTheProcessEnvironment) {
    // Each test runs in a process of its own, so these settings stay here.
    ASSERT_TRUE(platform::set_env("TEST_TIME_UNIT", "10,20").ok());
    // A value inherited from the caller would otherwise replace the 500 ms and 1000 ms expected
    // for integration below.
    ASSERT_TRUE(platform::unset_env("TEST_TIME_INTEGRATION").ok());
    ASSERT_TRUE(platform::set_env("TEST_TIME_DOCTEST", "+30,+40").ok());
    TimeLimits limits = harness::make_time_limits(false, platform::get_env).value();
    EXPECT_FALSE(limits.enforce);
    EXPECT_EQ(limits.unit, (ThresholdPair{10ms, 20ms}));
    EXPECT_EQ(limits.integration, (ThresholdPair{500ms, 1000ms}));
    EXPECT_EQ(limits.documentation, (ThresholdPair{30ms, 40ms}));
}

harness::TestDescriptor of_kind(harness::TestType type) {
    harness::TestDescriptor d;
    d.name = "t";
    d.test_type = type;
    return d;
}

// Distinct pairs per kind, so a mix-up between kinds shows.
TimeLimits distinct_limits() {
    return TimeLimits{true, {1ms, 2ms}, {3ms, 4ms}, {5ms, 6ms}};
}

// The 60 s and 120 s for Unknown appear nowhere in the limits passed in, so they must come from
// the code under test rather than from a setting.
TEST(Thresholds, FollowTheTestKindAndUnknownIsFixed) {
    using harness::TestType;
    struct Case {
        TestType type;
        Threshold warn;
        Threshold critical;
    };
    const TimeLimits limits = distinct_limits();
    for (const Case& c : {Case{TestType::Unit, 1ms, 2ms}, Case{TestType::Integration, 3ms, 4ms},
                          Case{TestType::Documentation, 5ms, 6ms}, Case{TestType::Unknown, 60s, 120s}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(harness::warn_threshold_for(limits, of_kind(c.type)), c.warn);
        EXPECT_EQ(harness::critical_threshold_for(limits, of_kind(c.type)), c.critical);
    }
}

// Reaching is inclusive and judged in nanoseconds. For the unit pair, 999,999 ns does not reach
// warn and 1,000,000 ns does, while critical stays unreached up to 1,999,999 ns.
TEST(Thresholds, ReachedExactlyAtTheThresholdAndNotOneNanosecondBefore) {
    using harness::TestType;
    const TimeLimits limits = distinct_limits();
    struct Case {
        TestType type;
        std::chrono::nanoseconds warn;
        std::chrono::nanoseconds critical;
    };
    for (const Case& c : {Case{TestType::Unit, 1ms, 2ms}, Case{TestType::Integration, 3ms, 4ms},
                          Case{TestType::Documentation, 5ms, 6ms}, Case{TestType::Unknown, 60s, 120s}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const auto d = of_kind(c.type);
        EXPECT_FALSE(harness::reaches_warn(limits, d, c.warn - 1ns));
        EXPECT_TRUE(harness::reaches_warn(limits, d, c.warn));
        EXPECT_FALSE(harness::reaches_critical(limits, d, c.warn));
        EXPECT_FALSE(harness::reaches_critical(limits, d, c.critical - 1ns));
        EXPECT_TRUE(harness::reaches_critical(limits, d, c.critical));
        EXPECT_TRUE(harness::reaches_critical(limits, d, c.critical + 1h));
    }
}

// Turning 18446744073709551615 ms into nanoseconds means multiplying by 1,000,000, which wraps
// around in 64 bits. With 64-bit counts nanoseconds::max() is about 9.2 million million ms, far
// below that threshold, so a true result would betray such a wrap.
TEST(Thresholds, ExtremeValuesCompareWithoutOverflow) {
    const auto d = of_kind(harness::TestType::Unit);
    const Threshold largest{18446744073709551615ull};
    const TimeLimits huge{true, {largest, largest}, {}, {}};
    EXPECT_FALSE(harness::reaches_warn(huge, d, std::chrono::nanoseconds::max()));
    EXPECT_FALSE(harness::reaches_critical(huge, d, std::chrono::nanoseconds::max()));

    const TimeLimits zero{true, {0ms, 0ms}, {}, {}};
    // An elapsed time of zero already reaches a zero threshold, the same inclusive rule at its
    // lower end.
    EXPECT_TRUE(harness::reaches_warn(zero, d, 0ns));
    EXPECT_TRUE(harness::reaches_critical(zero, d, 0ns));
}

}  // namespace
