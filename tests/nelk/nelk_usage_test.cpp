// Calls that nelk must refuse as usage errors: status 2 and a message on
// standard error, nothing on standard output.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/env.hpp"
#include "tests/nelk/nelk_sandbox.hpp"
#include "tests/support/require.hpp"

namespace nelk_test {
namespace {

// Runs nelk once for each row of a table of bad arguments, fault names and late-ack settings, and
// checks the status and both output streams. The rows share one sandbox in which no listener is
// started, and each row gets a fresh process with its own environment entries.
TEST(NelkUsage, RefusesMalformedCallsWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* faults;
        const char* late_ack_one_in = nullptr;  // unset when null
        const char* late_ack_ms = nullptr;      // unset when null
    };
    // Members left out at the end of a row keep their null defaults. A nullptr in third place
    // skips NELK_LATE_ACK_ONE_IN, so the row ending in "60001" sets NELK_LATE_ACK_MS alone.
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
        // Malformed whether or not late_ack is on.
        {{"send", "name", "racesender"}, "late_ack", "0"},
        {{"send", "name", "racesender"}, "late_ack", "1e3"},
        {{"send", "name", "racesender"}, "late_ack", "-5"},
        {{"send", "name", "racesender"}, "late_ack", ""},
        {{"send", "name", "racesender"}, "late_ack", "1000000001"},
        {{"stop", "name"}, "", "ten"},
        {{"send", "name", "racesender"}, "late_ack", nullptr, "0"},
        {{"send", "name", "racesender"}, "late_ack", nullptr, "60001"},
        {{"stop", "name"}, "", nullptr, "1.5"},
    };
    NelkSandbox sandbox;
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += " " + arg;
        std::vector<std::pair<std::string, std::string>> env;
        // Null and empty differ: null adds no entry, while the row with "" passes the variable
        // with an empty value.
        if (c.late_ack_one_in != nullptr) env.emplace_back("NELK_LATE_ACK_ONE_IN", c.late_ack_one_in);
        if (c.late_ack_ms != nullptr) env.emplace_back("NELK_LATE_ACK_MS", c.late_ack_ms);
        ProgramRun run = sandbox.run(c.args, "", c.faults, env);
        // EXPECT lets the remaining rows run after a mismatch, and the printed arguments tell
        // which row it was.
        EXPECT_EQ(run.status, 2) << shown << " NELK_FAULT=" << c.faults;
        EXPECT_NE(run.err, "") << shown;
        EXPECT_EQ(run.out, "") << shown;
    }
}

// Malformed in the test process, where every call that inherited them would
// refuse them with status 2: a call takes the tool's settings from the test
// alone.
TEST(NelkUsage, CallsDoNotInheritTheToolsSettings) {
    const std::vector<std::string> names = {"NELK_LATE_ACK_ONE_IN", "NELK_LATE_ACK_MS"};
    for (const std::string& name : names) test_support::require(platform::set_env(name, "0"), "set " + name);
    NelkSandbox sandbox;
    ProgramRun stopped = sandbox.stop("nobody");
    for (const std::string& name : names) test_support::require(platform::unset_env(name), "unset " + name);
    EXPECT_EQ(stopped.status, 0) << stopped.err;
}

}  // namespace
}  // namespace nelk_test
