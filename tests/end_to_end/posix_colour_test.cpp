// Colour on a real terminal and into a file, with the escape sequences the
// terminal-capability database gives for TERM (as `tput -T <term> setaf N`
// and `tput -T <term> sgr0` print them).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "clean_run.hpp"
#include "masking.hpp"
#include "platform/fs.hpp"
#include "sample_texts.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using e2e::sample::program;
using test_support::PosixSetup;

// Standard output and error on one pseudo-terminal.
const test_support::RunOptions in_terminal{.posix = PosixSetup{.terminal = true}};

struct Colours {
    std::string red, green, yellow, reset;
};

const Colours xterm_256color{"\x1b[31m", "\x1b[32m", "\x1b[33m", "\x1b(B\x1b[m"};
// No colours, but a reset: "\E[m" and shift-in, without the NULs that its
// padding "$<2>" would come to at the terminal's speed.
const Colours vt100{"", "", "", "\x1b[m\x0f"};
const Colours none{"", "", "", ""};

const std::vector<std::string> mixed_results = {"--test-threads", "1", "fail_returns_status", "ignore_with_reason",
                                                "pass_simple"};

// Without capture the test's own line goes out as it prints it, and the
// failures section has no output block.
std::string mixed_report(const Colours& c, bool captured = true) {
    auto paint = [&](const std::string& colour, const std::string& word) {
        return colour + word + c.reset;
    };
    return "\nrunning 3 tests\n"
           "test fail_returns_status ... " + std::string(captured ? "" : "returning 2\n") + paint(c.red, "FAILED") +
           "\n"
           "test ignore_with_reason ... " + paint(c.yellow, "ignored, needs a network") + "\n"
           "test pass_simple ... " + paint(c.green, "ok") + "\n"
           "\nfailures:\n" + (captured ? "\n" + e2e::sample::fail_returns_status_block() : "") +
           "\nfailures:\n"
           "    fail_returns_status\n"
           "\ntest result: " + paint(c.red, "FAILED") +
           ". 1 passed; 1 failed; 1 ignored; 0 measured; " + std::to_string(e2e::sample::test_count - 3) +
           " filtered out; finished in X.XXs\n\n";
}

struct TerminalCase {
    const char* label;
    std::string term;
    std::vector<std::string> extra_args;
    Colours colours;
    bool captured = true;
};

void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.label; }

class SampleColourTerminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(SampleColourTerminal, ColoursResultWordsAsTheDatabaseSays) {
    const TerminalCase& c = GetParam();
    std::vector<std::string> args = c.extra_args;
    args.insert(args.end(), mixed_results.begin(), mixed_results.end());
    const e2e::ProgramRun ending = e2e::clean_run(program, args, {{"TERM", c.term}}, in_terminal);
    EXPECT_EQ(e2e::mask_run_figures(ending.out), mixed_report(c.colours, c.captured));
    EXPECT_EQ(ending.out.find('\0'), std::string::npos) << "a padding byte reached the terminal";
    EXPECT_EQ(ending.status, 101);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, SampleColourTerminal,
    ::testing::Values(TerminalCase{"xterm_256color", "xterm-256color", {}, xterm_256color},
                      TerminalCase{"vt100", "vt100", {}, vt100},
                      TerminalCase{"dumb", "dumb", {}, none},
                      TerminalCase{"never", "xterm-256color", {"--color", "never"}, none},
                      // What a test prints would fall between the escapes.
                      TerminalCase{"auto_without_capture", "xterm-256color", {"--no-capture"}, none, false}),
    [](const ::testing::TestParamInfo<TerminalCase>& info) { return std::string(info.param.label); });

// The time suffix is red at the critical threshold and yellow at the warn
// threshold. The test sleeps 200 ms, so it surely reaches 100 ms; the
// thresholds above that are a minute away, which no busy machine makes it
// take.
TEST(SampleColourTerminalTimes, SuffixTakesTheColourOfTheThresholdReached) {
    struct Row {
        const char* limits;
        std::string colour;
    };
    for (const Row& row : {Row{"50,100", xterm_256color.red}, Row{"100,60000", xterm_256color.yellow},
                           Row{"60000,120000", ""}}) {
        SCOPED_TRACE(row.limits);
        const e2e::ProgramRun ending = e2e::clean_run(
            program, {"-Z", "unstable-options", "--report-time", "--test-threads", "1", "slow_sleeps_200ms"},
            {{"TERM", "xterm-256color"}, {"ALLOW_UNSTABLE_OPTIONS", "1"}, {"TEST_TIME_UNIT", row.limits}}, in_terminal);
        const std::string suffix = row.colour.empty() ? " <X.XXXs>" : row.colour + " <X.XXXs>" + xterm_256color.reset;
        EXPECT_EQ(e2e::mask_run_figures(ending.out),
                  "\nrunning 1 test\ntest slow_sleeps_200ms ... " + xterm_256color.green + "ok" +
                      xterm_256color.reset + suffix + "\n\ntest result: " + xterm_256color.green + "ok" +
                      xterm_256color.reset +
                      ". 1 passed; 0 failed; 0 ignored; 0 measured; " + std::to_string(e2e::sample::test_count - 1) +
                      " filtered out; finished in X.XXs\n\n");
        EXPECT_EQ(ending.status, 0);
    }
}

TEST(SampleColourFile, AlwaysColoursAFileWhenTheTerminalIsKnown) {
    const test_support::TempDir dir("e2e-colour-");
    const std::string path = dir.join("out.txt");
    for (const auto& [term, colours] : {std::pair{std::string("xterm-256color"), xterm_256color},
                                        std::pair{std::string("dumb"), none}}) {
        SCOPED_TRACE(term);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        std::vector<std::string> args = {"--color", "always"};
        args.insert(args.end(), mixed_results.begin(), mixed_results.end());
        const e2e::ProgramRun ending =
            e2e::clean_run(program, args, {{"TERM", term}}, {.posix = PosixSetup{.out = file}});
        close(file);
        EXPECT_EQ(ending.status, 101);
        EXPECT_EQ(ending.err, "");
        auto written = platform::read_file(path);
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(e2e::mask_run_figures(written.value()), mixed_report(colours));
    }
}

}  // namespace
