// A wait for a tool call that fails. POSIX only: with SIGCHLD ignored the
// system reaps exited children itself, and waiting for one then fails with
// ECHILD. Windows gives no way to make waiting on a live handle fail.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>

#include "tool_call_support.hpp"

namespace check_test {

namespace {

class CheckToolCallWait : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override { previous_ = ::signal(SIGCHLD, SIG_IGN); }
    void TearDown() override { ::signal(SIGCHLD, previous_); }

private:
    void (*previous_)(int) = SIG_DFL;
};

TEST_P(CheckToolCallWait, FailsWithTheStepsMessage) { expect_as_listed(GetParam(), failure_of(GetParam())); }

// The tool reads its whole input before it ends, so the wait is the first
// step that can fail.
const std::string no_child = "(os error " + std::to_string(ECHILD) + ",";

INSTANTIATE_TEST_SUITE_P(
    ReapedBySystem, CheckToolCallWait,
    ::testing::Values(FailureCase{"hook_check", Call::HookCheck, StandIn::Tool, 8, "wait hook-check failed: ", no_child},
                      FailureCase{"send", Call::Send, StandIn::Tool, 8, "wait send failed: ", no_child}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

}  // namespace

}  // namespace check_test
