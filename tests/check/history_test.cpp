// The check's history: when CHECK_TRACE turns it on, and how its lines
// read (a child's standard error under the line about the child, bounded).
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>

#include "check/history.hpp"
#include "check/output_tail.hpp"
#include "check/tool_calls.hpp"

namespace {

using namespace std::chrono_literals;
using State = platform::EnvVar::State;

struct ValueCase {
    const char* label;
    platform::EnvVar variable;
    bool on;
};

// The test framework finds this by argument-dependent lookup and prints the label instead of the
// record's raw bytes.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.label; }

class CheckHistoryValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CheckHistoryValue, TurnsTheHistoryOnAsTheHarnessReadsAFlag) {
    EXPECT_EQ(check::history_wanted(GetParam().variable), GetParam().on);
}

// Only unset, "0" and a value that is not Unicode leave the history off. An empty value and even
// the word "false" turn it on.
INSTANTIATE_TEST_SUITE_P(
    Values, CheckHistoryValue,
    ::testing::Values(ValueCase{"unset", {State::Unset, ""}, false}, ValueCase{"zero", {State::Set, "0"}, false},
                      ValueCase{"one", {State::Set, "1"}, true}, ValueCase{"empty", {State::Set, ""}, true},
                      ValueCase{"word", {State::Set, "false"}, true},
                      ValueCase{"not_unicode", {State::NotUnicode, ""}, false}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.label); });

// A fixed point well away from the clock's zero: the expected times are exact, and a time not
// measured from the start would show.
const auto start = platform::MonotonicClock::time_point{} + 1000h;

// Milliseconds are padded to three digits, 7 ms giving 0.007, while the seconds grow as needed.
TEST(CheckHistoryLines, GivesTimesInSecondsFromTheStart) {
    std::ostringstream out;
    const check::History history(out, start);
    EXPECT_EQ(history.time_of(start), "0.000 s");
    EXPECT_EQ(history.time_of(start + 7ms), "0.007 s");
    EXPECT_EQ(history.time_of(start + 12345ms), "12.345 s");
    EXPECT_EQ(history.time_of(start + 1000s + 1ms), "1000.001 s");
}

// Each line: its time right-aligned in a column of its own, then the text.
TEST(CheckHistoryLines, StampsEachLine) {
    std::ostringstream out;
    const check::History history(out, platform::monotonic_now());
    history.note("listener started");
    // The time comes from the real clock, so the pattern takes any digits below 10 s. Three
    // spaces, "0.000 s" and two more spaces make the 12 characters that the tests below rely on.
    EXPECT_TRUE(std::regex_match(out.str(), std::regex(R"( {3}[0-9]\.[0-9]{3} s  listener started\n)"))) << out.str();
}

struct ErrorsCase {
    const char* label;
    std::string bytes;
    std::string text;  // what follows the line's time
};

void PrintTo(const ErrorsCase& c, std::ostream* out) { *out << c.label; }

class CheckHistoryErrors : public ::testing::TestWithParam<ErrorsCase> {};

TEST_P(CheckHistoryErrors, ShowsAChildsStandardErrorUnderItsLine) {
    std::ostringstream out;
    const check::History history(out, platform::monotonic_now());
    history.note_with_errors("send ended: status 3", GetParam().bytes);
    const std::string written = out.str();
    // The first 12 characters are the time column, which varies from run to run and is cut off
    // before comparing. The length is checked first because substr throws when it starts past the
    // end.
    ASSERT_GE(written.size(), 12u);
    EXPECT_EQ(written.substr(12), GetParam().text);
}

// As wide as the time column, so that a child's lines stand under the text of the line about it.
const std::string under = std::string(12, ' ');

// In the last row the x line takes 1001 bytes with its newline and the y line exactly
// output_tail_size, so the bound falls between them and no x is shown. In the row before it, the
// byte 0xFF comes out as U+FFFD, the bytes EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CheckHistoryErrors,
    ::testing::Values(
        ErrorsCase{"nothing", "", "send ended: status 3; nothing on its standard error\n"},
        ErrorsCase{"one_line", "nelk: send refused\n",
                   "send ended: status 3; its standard error:\n" + under + "nelk: send refused\n"},
        // CR LF line ends, and a last line without one.
        ErrorsCase{"lines", "first\r\nsecond\r\nlast",
                   "send ended: status 3; its standard error:\n" + under + "first\n" + under + "second\n" + under +
                       "last\n"},
        ErrorsCase{"not_utf8", "bad \xff byte\n",
                   "send ended: status 3; its standard error:\n" + under + "bad \xEF\xBF\xBD byte\n"},
        // Only the end of a long one.
        ErrorsCase{"beyond_the_bound",
                   std::string(1000, 'x') + "\n" + std::string(check::output_tail_size - 1, 'y') + "\n",
                   "send ended: status 3; the last " + std::to_string(check::output_tail_size) + " of the " +
                       std::to_string(check::output_tail_size + 1001) + " bytes of its standard error:\n" + under +
                       std::string(check::output_tail_size - 1, 'y') + "\n"}),
    [](const ::testing::TestParamInfo<ErrorsCase>& info) { return std::string(info.param.label); });

// Plain arguments stand bare. An empty one, which would otherwise vanish from the line, and those
// holding a space or a quote are put in quotes, with inner quotes escaped.
TEST(CheckHistoryLines, ShowsArgumentsAsTheyAre) {
    EXPECT_EQ(check::args_text({"send", "stream_hook_race_1_2", "racesender"}), "send stream_hook_race_1_2 racesender");
    EXPECT_EQ(check::args_text({"stop", "", "two words", "a\"quote"}), "stop \"\" \"two words\" \"a\\\"quote\"");
}

}  // namespace
