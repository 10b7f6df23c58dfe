/*
 * Turns one row of a tool-call failure table into a real call and checks its outcome. failure_of
 * creates the home, sets the faults, picks the program and makes the call, then returns the
 * message of the harness::TestFailure raised, or nothing; expect_as_listed holds that against the
 * row. NELK_FAULT is set in the test process's own environment, so the whole process shares it
 * while a call runs.
 */
#include "tool_call_support.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "check/tool_calls.hpp"
#include "check/tool_contract.hpp"
#include "harness/failure.hpp"
#include "platform/env.hpp"
#include "platform/fs.hpp"
#include "tests/support/temp_dir.hpp"

namespace check_test {

namespace {

std::string program_path(StandIn program, const std::string& home) {
    switch (program) {
        case StandIn::Missing: return platform::join_path(home, "no-such-tool");
        case StandIn::Probe: return CHECK_PROBE_PATH;
        case StandIn::Tool: return std::string(check::tool_path);
    }
    return {};
}

void make_call(const FailureCase& c, const std::string& program, const std::string& home, const std::string& input) {
    switch (c.call) {
        case Call::Listener: {
            // When the program does start, kill comes before wait, so that the wait does not
            // depend on the listener ending by itself.
            platform::Child child = check::spawn_tool(program, home, {}, {});
            (void)child.kill();
            (void)child.wait();
            return;
        }
        case Call::HookCheck: (void)check::run_hook_check(program, home, input, c.limit); return;
        case Call::Send: check::run_send(program, home, "nobody", input, c.limit); return;
        case Call::Stop: check::run_stop(program, home, "nobody", c.limit); return;
    }
}

// NELK_FAULT for the calls made while it lives, through the inherited
// environment, as the check's calls get it.
class FaultsForCalls {
public:
    explicit FaultsForCalls(const char* faults) : saved_(platform::get_env("NELK_FAULT")) {
        (void)platform::set_env("NELK_FAULT", faults);
    }
    FaultsForCalls(const FaultsForCalls&) = delete;
    FaultsForCalls& operator=(const FaultsForCalls&) = delete;
    ~FaultsForCalls() {
        if (saved_.is_set()) {
            (void)platform::set_env("NELK_FAULT", saved_.value);
        } else {
            (void)platform::unset_env("NELK_FAULT");
        }
    }

private:
    // Keeps whether the variable was set as well as its text: one that was unset is removed again,
    // not left behind empty.
    platform::EnvVar saved_;
};

}  // namespace

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

std::optional<std::string> failure_of(const FailureCase& c) {
    // The home goes last, after the call: a helper that a call left behind
    // lives until then.
    const test_support::TempDir home("tool-call-");
    const FaultsForCalls faults(c.faults);
    std::optional<std::string> failure;
    try {
        // An input_size of 8 passes "ssssssss". Only a TestFailure becomes a result; any other
        // exception leaves this function.
        make_call(c, program_path(c.program, home.path()), home.path(), std::string(c.input_size, 's'));
    } catch (const harness::TestFailure& raised) {
        failure = raised.message();
    }
    return failure;
}

void expect_as_listed(const FailureCase& c, const std::optional<std::string>& failure) {
    if (c.failure_start.empty()) {
        EXPECT_FALSE(failure) << *failure;
        return;
    }
    ASSERT_TRUE(failure) << "the call raised nothing";
    EXPECT_TRUE(failure->starts_with(c.failure_start)) << *failure;
    // An empty mentions is found at position 0, so a row that names none passes here.
    EXPECT_NE(failure->find(c.mentions), std::string::npos) << c.mentions << " in " << *failure;
}

}  // namespace check_test
