// The real check, stream_hook_race, interrupted by a console Ctrl-C while
// its listener runs: it must leave no sandbox home in the temporary
// directory, its listener must have ended, and it must end with the status
// a console interrupt gives (STATUS_CONTROL_C_EXIT). The tool's ignore_stop
// fault holds the run for seconds once the listener is up, so the event
// lands while the run goes on whatever the machine's speed.
//
// The event goes to every process on the console, so this test gives
// itself a console of its own first (under Wine, and under CTest, it may
// have none it can send on), lets the check and its tool share it, and
// ignores the event itself. The tool's processes get the event too, as at a
// real console, and may end by it before the check ends them. Windows
// only.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "interrupt_support.hpp"
#include "platform/child.hpp"
#include "platform/fs.hpp"
#include "platform/interrupt.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using e2e::entries_of;
using e2e::listener_pid;
using e2e::wait_until;

BOOL WINAPI ignore_event(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

TEST(CheckInterruptWin32, ConsoleCtrlCRemovesItsHomeEndsItsListenerAndEndsWithControlCExit) {
    // A console of this test's own; a handler (not the inherited "ignore
    // Ctrl-C" flag, which children would get) keeps the event from ending
    // this test.
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << "cannot make a console: error " << GetLastError();
    ASSERT_TRUE(SetConsoleCtrlHandler(ignore_event, TRUE));

    const test_support::TempDir temp("interrupt-tmp-");
    const std::string& temp_dir = temp.path();

    auto started = e2e::start_check_in(temp_dir, "ignore_stop");
    ASSERT_TRUE(started.ok()) << platform::describe(started.error());
    platform::Child check = std::move(started).value();
    const auto output = [&] {
        auto read = platform::read_both_to_end(check.take_stdout(), check.take_stderr());
        return read ? "the check's output:\n" + read.value().stdout_bytes + read.value().stderr_bytes
                    : std::string("(output unreadable)");
    };
    const auto has_ended = [&] {
        auto ended = check.try_wait();
        return !ended || ended.value().has_value();
    };

    std::optional<std::uint32_t> listener;
    if (!wait_until([&] { return (listener = listener_pid(temp_dir)).has_value() || has_ended(); }) ||
        !listener) {
        (void)check.kill();
        (void)check.wait();
        FAIL() << "the run's listener never came up\n" << output();
    }

    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << "error " << GetLastError();
    if (!wait_until(has_ended)) {
        (void)check.kill();
        (void)check.wait();
        FAIL() << "the check did not end after the event\n" << output();
    }

    auto status = check.wait();
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(static_cast<std::uint32_t>(status.value()), platform::control_c_exit_status) << output();
    EXPECT_EQ(entries_of(temp_dir), std::vector<std::string>{}) << "left in the temporary directory";
    auto listener_ended = platform::wait_for_process_exit(*listener, 0ms);
    EXPECT_TRUE(listener_ended.ok() && listener_ended.value()) << "the listener " << *listener << " still runs";
}

}  // namespace
