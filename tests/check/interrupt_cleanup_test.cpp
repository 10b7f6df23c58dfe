// What an interrupt of the check cleans up (check/interrupt_cleanup.hpp):
// the registry of sandbox homes and tool processes, and the clean-up run
// directly, as the interrupt's handler runs it. The probe (tests/platform)
// stands in for a listener that never ends by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "check/interrupt_cleanup.hpp"
#include "check/sandbox_home.hpp"
#include "platform/child.hpp"
#include "platform/fs.hpp"

namespace {

using namespace std::chrono_literals;

// A child that runs for a minute unless ended.
check::TrackedChild start_sleeper() {
    platform::Command command;
    command.program = CHECK_PROBE_PATH;
    command.args = {"sleep", "60000"};
    command.stdin_mode = platform::Stdio::Null;
    command.stdout_mode = platform::Stdio::Null;
    command.stderr_mode = platform::Stdio::Null;
    auto started = check::TrackedChild::start(command);
    // A helper that returns a value cannot use the ASSERT macros, so a failed start is thrown and
    // fails the calling test.
    if (!started) throw std::runtime_error("cannot start the probe: " + platform::describe(started.error()));
    return std::move(started).value();
}

// A wait of 0 ms only asks and does not block. A failed query counts as not ended, so an error
// cannot pass for a child's end where one is expected.
bool has_ended(std::uint32_t pid) {
    auto ended = platform::wait_for_process_exit(pid, 0ms);
    return ended && ended.value();
}

TEST(InterruptCleanup, EndsEveryTrackedChildAndRemovesEveryTrackedHome) {
    // The registry is shared by the whole process, so the counts are compared with those from
    // before the test.
    const check::TrackedCount before = check::tracked_count();
    check::SandboxHome home = check::create_sandbox_home();
    check::TrackedChild first = start_sleeper();
    check::TrackedChild second = start_sleeper();
    const check::TrackedCount tracked = check::tracked_count();
    EXPECT_EQ(tracked.homes, before.homes + 1);
    EXPECT_EQ(tracked.children, before.children + 2);
    ASSERT_TRUE(platform::is_directory(home.path()));
    // Shows that the child was still running just before the clean-up, so its end is not that of a
    // probe that failed at once.
    ASSERT_FALSE(has_ended(first.id()));

    check::clean_up_tracked();

    EXPECT_FALSE(platform::path_exists(home.path()));
    // Waited for by the clean-up: the handles see the children's ends.
    for (check::TrackedChild* child : {&first, &second}) {
        // Does not block: the clean-up has already waited, so the end must be there to read at
        // once. Killing a child that has ended must still succeed.
        auto ended = child->try_wait();
        ASSERT_TRUE(ended.ok());
        EXPECT_TRUE(ended.value().has_value());
        EXPECT_TRUE(child->kill().ok());
    }
    const check::TrackedCount after = check::tracked_count();
    // Zero rather than the earlier counts, because the clean-up empties the whole registry, not
    // just what this test added.
    EXPECT_EQ(after.homes, 0u);
    EXPECT_EQ(after.children, 0u);
}

TEST(InterruptCleanup, ForgetsAHomeItsHandleRemoved) {
    const check::TrackedCount before = check::tracked_count();
    std::string path;
    {
        check::SandboxHome home = check::create_sandbox_home();
        path = home.path();
        EXPECT_EQ(check::tracked_count().homes, before.homes + 1);
        // A moved handle leaves one registration, removed once.
        check::SandboxHome moved = std::move(home);
        EXPECT_EQ(check::tracked_count().homes, before.homes + 1);
    }
    EXPECT_FALSE(platform::path_exists(path));
    EXPECT_EQ(check::tracked_count().homes, before.homes);
}

TEST(InterruptCleanup, RegistersNoHomeWhoseMakingFailed) {
    const check::TrackedCount before = check::tracked_count();
    // The maker is passed in so that it can fail here. Its exception must reach the caller, and
    // the count must be as it was.
    EXPECT_THROW(check::make_tracked_home([]() -> std::string { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    EXPECT_EQ(check::tracked_count().homes, before.homes);
}

TEST(InterruptCleanup, ForgetsAChildOnceWaitedFor) {
    const check::TrackedCount before = check::tracked_count();
    platform::Command command;
    command.program = CHECK_PROBE_PATH;
    command.args = {"exit", "3"};
    command.stdout_mode = platform::Stdio::Null;
    auto started = check::TrackedChild::start(command);
    ASSERT_TRUE(started.ok()) << platform::describe(started.error());
    check::TrackedChild child = std::move(started).value();
    EXPECT_EQ(check::tracked_count().children, before.children + 1);
    // The wait both returns the exit code and takes the child off the registry; a second wait, at
    // the end of the test, must still give 3.
    auto code = child.wait();
    ASSERT_TRUE(code.ok()) << platform::describe(code.error());
    EXPECT_EQ(code.value(), 3);
    EXPECT_EQ(check::tracked_count().children, before.children);
    // Waited for, the child is not killed again: its id may be another's.
    EXPECT_TRUE(child.kill().ok());
    EXPECT_EQ(child.wait().value(), 3);
}

TEST(InterruptCleanup, ReleasingARunningChildEndsIt) {
    const check::TrackedCount before = check::tracked_count();
    // Kept outside the block, since the handle that knows the id is gone when the end is checked.
    std::uint32_t pid = 0;
    {
        check::TrackedChild child = start_sleeper();
        pid = child.id();
        check::TrackedChild moved = std::move(child);
        // Moving the handle must neither end the child nor register it twice; only the destruction
        // of the handle that now holds it does the ending.
        EXPECT_EQ(check::tracked_count().children, before.children + 1);
    }
    // Asked without waiting, so the child must be fully gone by the time the destructor returns,
    // not merely told to end.
    EXPECT_TRUE(has_ended(pid));
    EXPECT_EQ(check::tracked_count().children, before.children);
}

TEST(InterruptCleanup, StartFailureRegistersNothing) {
    const check::TrackedCount before = check::tracked_count();
    platform::Command command;
    // A path below the probe, which is itself a file and not a directory, so no program can exist
    // there and the start must fail.
    command.program = platform::join_path(CHECK_PROBE_PATH, "not-a-program");
    EXPECT_FALSE(check::TrackedChild::start(command).ok());
    EXPECT_EQ(check::tracked_count().children, before.children);
}

}  // namespace
