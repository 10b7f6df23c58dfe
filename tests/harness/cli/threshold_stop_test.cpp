// A malformed threshold variable stops the program: a failure report on
// standard error from the main thread, then status 101. Seen from outside,
// by relaunching this test binary in its child mode (child_main.cpp), which
// builds the limits from the environment the parent gives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "child_mode.hpp"
#include "platform/process.hpp"

namespace {

struct ChildRun {
    std::int32_t status = 0;
    std::string err;
};

ChildRun run_child(std::vector<std::pair<std::string, std::string>> variables) {
    platform::Command command;
    command.program = HARNESS_RUN_TESTS_PATH;
    command.env = std::move(variables);
    command.env.emplace_back(harness_run_test::child_mode_variable, harness_run_test::make_time_limits_mode);
    command.stdin_mode = platform::Stdio::Null;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;

    auto child = platform::Child::start(command);
    if (!child.ok()) throw std::runtime_error("start child: " + platform::describe(child.error()));
    auto output = platform::read_both_to_end(child.value().take_stdout(), child.value().take_stderr());
    if (!output.ok()) throw std::runtime_error("read child: " + platform::describe(output.error()));
    auto status = child.value().wait();
    if (!status.ok()) throw std::runtime_error("wait child: " + platform::describe(status.error()));
    return {status.value(), std::move(output.value().stderr_bytes)};
}

struct StopCase {
    const char* label;
    std::string unit;
    std::string integration;
    std::string doctest;
    std::string message;
    std::string not_mentioned;  // a later variable that must not be reached
};

TEST(ThresholdStop, MalformedVariableEndsTheProcessWithItsFailureReport) {
    // All three are set in every case, so the caller's own settings cannot
    // leak into the child.
    const std::vector<StopCase> cases = {
        {"empty unit value", "", "500,1000", "500,1000",
         "Duration variable TEST_TIME_UNIT expected to have 2 numbers separated by comma, but got ", ""},
        {"the first malformed variable wins", "500", "x,1", "1,2,3",
         "Duration variable TEST_TIME_UNIT expected to have 2 numbers separated by comma, but got 500",
         "TEST_TIME_INTEGRATION"},
        {"warn above critical", "50,100", "2000,500", "",
         "Test execution warn time should be less or equal to the critical time", "TEST_TIME_DOCTEST"},
        {"last variable", "50,100", "500,1000", "500, 2000",
         "Duration value in variable TEST_TIME_DOCTEST is expected to be a number, but got  2000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ChildRun run = run_child({{"TEST_TIME_UNIT", c.unit},
                                  {"TEST_TIME_INTEGRATION", c.integration},
                                  {"TEST_TIME_DOCTEST", c.doctest}});
        EXPECT_EQ(run.status, 101) << run.err;
        // "\nthread 'main' (<id>) panicked at <file>:<line>:<col>:\n<message>\n",
        // possibly followed by the backtrace note.
        EXPECT_EQ(run.err.rfind("\nthread 'main' ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(" panicked at "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(":\n" + c.message + "\n"), std::string::npos) << run.err;
        if (!c.not_mentioned.empty()) {
            EXPECT_EQ(run.err.find(c.not_mentioned), std::string::npos) << run.err;
        }
    }
}

TEST(ThresholdStop, WellFormedVariablesLetTheChildGoOn) {
    // The control case: the child mode itself does not stop; it ends with
    // its own status instead, so 101 above is the stop.
    ChildRun run = run_child({{"TEST_TIME_UNIT", "1,2"},
                              {"TEST_TIME_INTEGRATION", "+3,+4"},
                              {"TEST_TIME_DOCTEST", "5,5"}});
    EXPECT_EQ(run.status, harness_run_test::limits_let_through_status) << run.err;
    EXPECT_EQ(run.err.find("panicked"), std::string::npos) << run.err;
}

}  // namespace
