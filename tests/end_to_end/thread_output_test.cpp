// Lines printed from a plain std::thread and from std::async inside a test
// (tests/suites/sample/sample_threads.cpp): in that test's captured output
// and nowhere else, and straight on standard output with --no-capture. A
// line printed with C stdio, which is never captured, keeps its place
// among the report's lines.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "clean_run.hpp"

namespace {

const std::string program = THREAD_SAMPLE_SUITE_PATH;

struct ThreadPrint {
    const char* test;
    const char* line;
};

// GoogleTest finds this by argument lookup and shows the test name in failure messages instead of
// the row's raw bytes.
void PrintTo(const ThreadPrint& row, std::ostream* out) { *out << row.test; }

// Counts matches that do not overlap, as the search resumes after each one: "aa" occurs once in
// "aaa". The part must not be empty, or the search would never move on.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class ThreadOutput : public testing::TestWithParam<ThreadPrint> {};

TEST_P(ThreadOutput, IsInTheStartingTestsCapturedOutputOnly) {
    const std::string test = GetParam().test;
    const std::string line = std::string(GetParam().line) + "\n";
    e2e::ProgramRun run = e2e::clean_run(program, {test, "--exact", "--show-output"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("---- " + test + " stdout ----\n" + line), std::string::npos) << run.out;
    EXPECT_EQ(occurrences(run.out, line), 1u) << run.out;
    EXPECT_EQ(occurrences(run.err, line), 0u) << run.err;
}

TEST_P(ThreadOutput, GoesStraightToStandardOutputWithoutCapture) {
    const std::string test = GetParam().test;
    const std::string line = std::string(GetParam().line) + "\n";
    e2e::ProgramRun run = e2e::clean_run(program, {test, "--exact", "--show-output", "--no-capture"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occurrences(run.out, line), 1u) << run.out;
    EXPECT_EQ(run.out.find("---- " + test + " stdout ----"), std::string::npos) << run.out;
    EXPECT_EQ(occurrences(run.err, line), 0u) << run.err;
}

// The test names double as GoogleTest parameter names, so they must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SampleSuite, ThreadOutput,
                         testing::Values(ThreadPrint{"print_from_std_thread", "hello from a std::thread"},
                                         ThreadPrint{"print_from_std_async", "hello from std::async"}),
                         [](const testing::TestParamInfo<ThreadPrint>& info) { return std::string(info.param.test); });

// One test at a time, the test's name is out before the test runs, even
// though the report holds its lines when standard output is no terminal.
TEST(UncapturedOutput, ComesBetweenTheNameAndTheResultWithOneThread) {
    e2e::ProgramRun run = e2e::clean_run(program, {"print_with_printf", "--exact", "--test-threads", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\ntest print_with_printf ... hello from printf\nok\n"), std::string::npos) << run.out;
}

}  // namespace
