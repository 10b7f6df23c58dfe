// The real check, stream_hook_race, taken away mid-run: the tool's
// kill_caller fault makes `send` kill the check (SIGKILL; on Windows
// TerminateProcess) while its listener runs, so that no clean-up of the
// check's own can run. No process of the run may stay behind, and on Linux
// no sandbox home either; on Windows the home stays (nothing outlives the
// check there to remove it), which the test says by expecting it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "interrupt_support.hpp"
#include "platform/child.hpp"
#include "platform/fs.hpp"
#include "run_processes.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;

// How a killed check ends as platform::Child reports it (on POSIX death by
// a signal, with no exit code: -1), and whether its homes go with it: set
// by the build for the target.
constexpr std::int32_t killed_status = KILLED_CHECK_STATUS;
constexpr bool homes_removed = KILLED_CHECK_HOMES_REMOVED;

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

TEST(CheckAbruptEnd, LeavesNoProcessOfTheRunBehind) {
    const test_support::TempDir temp("abrupt-tmp-");
    const std::string& temp_dir = temp.path();

    auto started = e2e::start_check_in(temp_dir, "kill_caller");
    ASSERT_TRUE(started.ok()) << platform::describe(started.error());
    platform::Child check = std::move(started).value();

    const bool ended = e2e::wait_until([&] {
        auto status = check.try_wait();
        return !status || status.value().has_value();
    });
    if (!ended) (void)check.kill();
    // No tool process shares the check's streams, so they end with it.
    auto output = platform::read_both_to_end(check.take_stdout(), check.take_stderr());
    auto status = check.wait();
    ASSERT_TRUE(ended) << "the check was not killed";
    ASSERT_TRUE(output.ok() && status.ok());
    EXPECT_EQ(status.value(), killed_status);
    // With more than one thread, a result line waits for the result.
    EXPECT_EQ(output.value().stdout_bytes, "\nrunning 1 test\n");
    EXPECT_EQ(output.value().stderr_bytes, "");

    std::vector<std::uint32_t> left;
    EXPECT_TRUE(e2e::wait_until([&] { return (left = e2e::live_processes_of_run(temp_dir)).empty(); }))
        << left.size() << " process(es) of the run left, the first " << left.front();
    if (homes_removed) {
        EXPECT_TRUE(e2e::wait_until([&] { return e2e::entries_of(temp_dir).empty(); }))
            << "left in the temporary directory: " << joined(e2e::entries_of(temp_dir));
    } else {
        EXPECT_EQ(e2e::entries_of(temp_dir).size(), 1u) << "the sandbox home is expected to stay";
    }
}

}  // namespace
