// The report's output held back while results come in together, seen from
// outside in a child: what reaches standard output and in which order, by
// the run's own steps (passing on, the end of the holding, a full room),
// and by every end of the process that writes last (the capture guard, the
// watchers of a crash and of an exit call), each of which puts the held
// lines out before its own.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "child.hpp"
#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/capture/standard_output.hpp"
#include "harness/internal/run/running_tests.hpp"

namespace report_capture_test {
namespace {

struct HeldCase {
    const char* mode;
    std::string out;
    int status = 0;
};

void PrintTo(const HeldCase& row, std::ostream* out) { *out << row.mode; }

class HeldOutput : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldOutput, ReachesStandardOutputInOrder) {
    const HeldCase& row = GetParam();
    ProgramRun run = run_in_child_mode(row.mode);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.status, row.status) << run.err;
}

const std::string line = std::string(999, 'x') + "\n";

std::string lines(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += line;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HeldOutput,
    ::testing::Values(
        HeldCase{"held-until-passed-on", "direct 1\nheld 1\nheld 2\ndirect 2\nheld 3\nnot held\ndirect 3\n"},
        HeldCase{"held-not-asked", "not held\ndirect\n"},
        HeldCase{"held-to-its-end", "direct\nheld\nafter\n"},
        HeldCase{"held-when-full", "full\n" + lines(harness::held_output_capacity / line.size()) + "one more\n" + line +
                                       std::string(harness::held_output_capacity + 1, 'y') + "larger than the room\n"},
        HeldCase{"held-before-guard", "held\ndumped by the guard\n", harness::failure_exit_status},
        HeldCase{"held-before-watcher", "held\nwatcher\n", harness::failure_exit_status},
        HeldCase{"held-taken-early", "held\ntaken\n", harness::failure_exit_status},
        HeldCase{"nothing-held-taken-early", "not taken\n", harness::failure_exit_status},
        HeldCase{"held-at-exit-call", "held\n", harness::failure_exit_status}),
    [](const ::testing::TestParamInfo<HeldCase>& info) {
        std::string name = info.param.mode;
        for (char& c : name) {
            if (c == '-') c = '_';
        }
        return name;
    });

// A crash ends the process as the crash would have (SIGABRT on POSIX, the
// C runtime's abort status on Windows), after the watcher has put the held
// line out and named the crash.
TEST(HeldOutputAtACrash, ComesOutBeforeTheProcessEnds) {
    ProgramRun run = run_in_child_mode("held-at-crash");
    EXPECT_EQ(run.out, "held\n");
    EXPECT_TRUE(run.err.starts_with(harness::crash_line_start)) << run.err;
    EXPECT_NE(run.status, 0);
}

}  // namespace
}  // namespace report_capture_test
