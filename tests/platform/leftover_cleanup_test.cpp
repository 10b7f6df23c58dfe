// What the leftover guard's owner (platform/leftover_guard.hpp) ends within
// this process: the guarded children and directories it registers, ended by
// their handles, and by the clean-up, run directly, as an interrupt's
// handler runs it. The probe stands in for a listener that never ends by
// itself.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/child.hpp"
#include "platform/fs.hpp"
#include "platform/leftover_guard.hpp"

namespace {

using namespace std::chrono_literals;

// A guarded child that runs for a minute unless ended.
platform::Child start_sleeper() {
    platform::Command command;
    command.program = PLATFORM_PROBE_PATH;
    command.args = {"sleep", "60000"};
    command.stdin_mode = platform::Stdio::Null;
    command.stdout_mode = platform::Stdio::Null;
    command.stderr_mode = platform::Stdio::Null;
    command.guarded = true;
    auto started = platform::Child::start(command);
    if (!started) throw std::runtime_error("cannot start the probe: " + platform::describe(started.error()));
    return std::move(started).value();
}

platform::GuardedDirectory make_directory() {
    auto made = platform::create_guarded_temp_dir("leftover-");
    if (!made) throw std::runtime_error("cannot make a directory: " + platform::describe(made.error()));
    return std::move(made).value();
}

bool has_ended(std::uint32_t pid) {
    auto ended = platform::wait_for_process_exit(pid, 0ms);
    return ended && ended.value();
}

TEST(LeftoverCleanup, EndsEveryGuardedChildAndRemovesEveryGuardedDirectory) {
    const platform::LeftoverCount before = platform::leftover_count();
    platform::GuardedDirectory home = make_directory();
    platform::Child first = start_sleeper();
    platform::Child second = start_sleeper();
    const platform::LeftoverCount guarded = platform::leftover_count();
    EXPECT_EQ(guarded.directories, before.directories + 1);
    EXPECT_EQ(guarded.children, before.children + 2);
    ASSERT_TRUE(platform::is_directory(home.path()));
    ASSERT_FALSE(has_ended(first.id()));

    platform::clean_up_leftovers();

    EXPECT_FALSE(platform::path_exists(home.path()));
    // Waited for by the clean-up: the handles see the children's ends.
    for (platform::Child* child : {&first, &second}) {
        auto ended = child->try_wait();
        ASSERT_TRUE(ended.ok());
        EXPECT_TRUE(ended.value().has_value());
        EXPECT_TRUE(child->kill().ok());
    }
    const platform::LeftoverCount after = platform::leftover_count();
    EXPECT_EQ(after.directories, 0u);
    EXPECT_EQ(after.children, 0u);
}

TEST(LeftoverCleanup, ForgetsADirectoryItsHandleRemoved) {
    const platform::LeftoverCount before = platform::leftover_count();
    std::string path;
    {
        platform::GuardedDirectory home = make_directory();
        path = home.path();
        EXPECT_EQ(platform::leftover_count().directories, before.directories + 1);
        // A moved handle leaves one registration, removed once.
        platform::GuardedDirectory moved = std::move(home);
        EXPECT_EQ(platform::leftover_count().directories, before.directories + 1);
    }
    EXPECT_FALSE(platform::path_exists(path));
    EXPECT_EQ(platform::leftover_count().directories, before.directories);
}

TEST(LeftoverCleanup, RegistersNoDirectoryWhoseMakingFailed) {
    const platform::LeftoverCount before = platform::leftover_count();
    EXPECT_FALSE(platform::create_guarded_temp_dir("no/prefix").ok());
    EXPECT_EQ(platform::leftover_count().directories, before.directories);
}

TEST(LeftoverCleanup, ForgetsAChildOnceWaitedFor) {
    const platform::LeftoverCount before = platform::leftover_count();
    platform::Command command;
    command.program = PLATFORM_PROBE_PATH;
    command.args = {"exit", "3"};
    command.stdout_mode = platform::Stdio::Null;
    command.guarded = true;
    auto started = platform::Child::start(command);
    ASSERT_TRUE(started.ok()) << platform::describe(started.error());
    platform::Child child = std::move(started).value();
    EXPECT_EQ(platform::leftover_count().children, before.children + 1);
    auto code = child.wait();
    ASSERT_TRUE(code.ok()) << platform::describe(code.error());
    EXPECT_EQ(code.value(), 3);
    EXPECT_EQ(platform::leftover_count().children, before.children);
    // Waited for, the child is not killed again: its id may be another's.
    EXPECT_TRUE(child.kill().ok());
    EXPECT_EQ(child.wait().value(), 3);
}

TEST(LeftoverCleanup, ReleasingARunningChildEndsIt) {
    const platform::LeftoverCount before = platform::leftover_count();
    std::uint32_t pid = 0;
    {
        platform::Child child = start_sleeper();
        pid = child.id();
        platform::Child moved = std::move(child);
        EXPECT_EQ(platform::leftover_count().children, before.children + 1);
    }
    EXPECT_TRUE(has_ended(pid));
    EXPECT_EQ(platform::leftover_count().children, before.children);
}

TEST(LeftoverCleanup, StartFailureRegistersNothing) {
    const platform::LeftoverCount before = platform::leftover_count();
    platform::Command command;
    command.program = platform::join_path(PLATFORM_PROBE_PATH, "not-a-program");
    command.guarded = true;
    EXPECT_FALSE(platform::Child::start(command).ok());
    EXPECT_EQ(platform::leftover_count().children, before.children);
}

}  // namespace
