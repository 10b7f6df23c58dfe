// Calls that nelk must refuse as usage errors: status 2 and a message on
// standard error, nothing on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/nelk/nelk_sandbox.hpp"

namespace nelk_test {
namespace {

TEST(NelkUsage, RefusesMalformedCallsWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* faults;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"frobnicate"}, ""},
        {{"send", "only-a-name"}, ""},
        {{"send", "bad/name", "racesender"}, ""},
        {{"stop"}, ""},
        {{"hook-check", "extra"}, ""},
        {{"poll", "name"}, ""},
        {{"poll", "name", "listen", "--pulse-interval", "0"}, ""},
        {{"poll", "name", "listen", "--pulse-interval"}, ""},
        {{"poll", "name", "listen", "--verbose"}, ""},
        {{"send", "name", "racesender"}, "send_fail,no_such_fault"},
    };
    NelkSandbox sandbox;
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += " " + arg;
        ToolRun run = sandbox.run(c.args, "", c.faults);
        EXPECT_EQ(run.status, 2) << shown << " NELK_FAULT=" << c.faults;
        EXPECT_NE(run.err, "") << shown;
        EXPECT_EQ(run.out, "") << shown;
    }
}

}  // namespace
}  // namespace nelk_test
