// A malformed threshold variable stops the program: a failure report on
// standard error from the main thread, then status 101. Seen from outside,
// by relaunching this test binary in its child mode
// (time_limits_child_mode.cpp), which builds the limits from the
// environment the parent gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_mode.hpp"
#include "time_limits_child_mode.hpp"

namespace {

using test_support::ProgramRun;

ProgramRun run_child(const test_support::EnvList& variables) {
    return test_support::run_in_child_mode(cli_test::make_time_limits_mode, variables);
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
        ProgramRun run = run_child({{"TEST_TIME_UNIT", c.unit},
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
    ProgramRun run = run_child({{"TEST_TIME_UNIT", "1,2"},
                              {"TEST_TIME_INTEGRATION", "+3,+4"},
                              {"TEST_TIME_DOCTEST", "5,5"}});
    EXPECT_EQ(run.status, cli_test::limits_let_through_status) << run.err;
    EXPECT_EQ(run.err.find("panicked"), std::string::npos) << run.err;
}

}  // namespace
