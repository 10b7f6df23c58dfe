// A child's life seen from the parent: exit codes, waiting with and without
// blocking, killing, what releasing its handle does, failed starts, broken
// pipes, pipes kept from other children, and waiting for a process by its
// id.
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/child.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"
#include "platform/fs.hpp"
#include "platform/this_process.hpp"
#include "probe_child.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using platform_test::probe_command;
using test_support::require;
using test_support::run_program;
using platform_test::start_probe;

// Far longer than any test runs; such a child ends only by being killed.
// In the pipe tests below, a pipe end leaked into one of them therefore
// shows as the test running into its time limit.
const std::string long_sleep_ms = "600000";

// Polls try_wait until the child has exited. The limit only keeps a broken
// backend from hanging the test; it is no timing requirement.
std::optional<std::int32_t> poll_until_exited(platform::Child& child) {
    auto give_up = platform::monotonic_now() + 30s;
    while (platform::monotonic_now() < give_up) {
        auto code = require(child.try_wait(), "try_wait");
        if (code) return code;
        platform::sleep_for(5ms);
    }
    return std::nullopt;
}

TEST(PlatformProcessExit, CodesComeBackExactly) {
    for (std::int32_t code : {0, 3, 101, 255}) {
        SCOPED_TRACE(code);
        auto result = run_program(probe_command({"exit", std::to_string(code)}));
        EXPECT_EQ(result.status, code);
    }
}

TEST(PlatformProcessExit, ExitProcessFlushesBufferedStdoutFirst) {
    // stdout of the probe is a pipe, so the C runtime buffers it fully.
    auto result = run_program(probe_command({"exit", "7", "buffered text"}));
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(result.out, "buffered text");
}

TEST(PlatformProcessExit, TryWaitIsEmptyWhileRunningAndRemembersTheCodeOnceExited) {
    platform::Child sleeper = start_probe(probe_command({"sleep", long_sleep_ms}));
    EXPECT_EQ(require(sleeper.try_wait(), "try_wait on a sleeping child"), std::nullopt);

    platform::Child exiter = require(platform::Child::start(probe_command({"exit", "3"})), "start probe");
    EXPECT_EQ(poll_until_exited(exiter), std::optional<std::int32_t>(3));
    // Reaped already: every later question gets the same answer.
    EXPECT_EQ(require(exiter.try_wait(), "try_wait again"), std::optional<std::int32_t>(3));
    EXPECT_EQ(require(exiter.wait(), "wait after try_wait"), 3);
    EXPECT_EQ(require(exiter.wait(), "wait again"), 3);
}

TEST(PlatformProcessKill, EndsASleepingChild) {
    platform::Child child = require(platform::Child::start(probe_command({"sleep", long_sleep_ms})), "start probe");
    require(child.kill(), "kill");
    // The code of a killed child differs by platform; it is never success.
    EXPECT_NE(require(child.wait(), "wait for the killed child"), 0);
    require(child.kill(), "kill after the child was reaped");
}

TEST(PlatformProcessKill, OfAChildThatHasExitedIsNoErrorAndKeepsItsCode) {
    platform::Child child = require(platform::Child::start(probe_command({"exit", "5"})), "start probe");
    // Ended but not yet reaped by wait.
    ASSERT_TRUE(require(platform::wait_for_process_exit(child.id(), 30s), "wait_for_process_exit"));
    require(child.kill(), "kill an exited child");
    EXPECT_EQ(require(child.wait(), "wait"), 5);
    require(child.kill(), "kill a reaped child");
}

// Releasing a handle, by its end or by a move assigned over it: a plain
// child runs on; one whose command asks for it (kill_on_drop) is killed
// and reaped.
TEST(PlatformProcessRelease, LeavesAPlainChildRunningAndEndsOneThatAskedForIt) {
    for (const bool kill_on_drop : {false, true}) {
        for (const bool assigned_over : {false, true}) {
            SCOPED_TRACE(std::string(kill_on_drop ? "kill_on_drop" : "plain") +
                         (assigned_over ? ", assigned over" : ", released"));
            // Holds until its input ends, and this test holds the input.
            auto command = probe_command({"hold"});
            command.stdin_mode = platform::Stdio::Pipe;
            command.kill_on_drop = kill_on_drop;
            platform::Child child = require(platform::Child::start(command), "start the holder");
            std::optional<platform::PipeWriter> input = child.take_stdin();
            const std::uint32_t id = child.id();
            if (assigned_over) {
                child = require(platform::Child::start(probe_command({"exit", "0"})), "start another probe");
            } else {
                const platform::Child released = std::move(child);
            }
            EXPECT_EQ(require(platform::wait_for_process_exit(id, 0ms), "ask for the end"), kill_on_drop);
            input->close();
            EXPECT_TRUE(require(platform::wait_for_process_exit(id, 30s), "wait for the end"));
        }
    }
}

TEST(PlatformProcessStart, MissingExecutableIsAnErrorOfTheStart) {
    const test_support::TempDir temp("platform-missing-");
    const std::string& dir = temp.path();
    struct Row {
        std::string program;
        bool not_found;  // the kind is certain only for a missing file
    };
    const Row rows[] = {
        {platform::join_path(dir, "no-such-program"), true},
        {platform::join_path(platform::join_path(dir, "no-such-dir"), "no-such-program"), true},
        {dir, false},  // a directory is no program
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.program);
        auto command = probe_command({});
        command.program = row.program;
        auto started = platform::Child::start(command);
        ASSERT_FALSE(started.ok()) << "started a child with id " << started.value().id();
        if (row.not_found) {
            EXPECT_EQ(started.error().kind, platform::ErrorKind::NotFound) << platform::describe(started.error());
        }
    }
}

TEST(PlatformProcessStart, ProgramIsThePathGivenAndNeverLookedUpOnPath) {
    const std::string probe_text = PLATFORM_PROBE_PATH;
    const std::filesystem::path probe(std::u8string(probe_text.begin(), probe_text.end()));
    const std::u8string file_name = probe.filename().u8string();
    const std::u8string relative = std::filesystem::relative(probe).u8string();
    ASSERT_FALSE(relative.empty());

    // PATH names only the probe's folder: a search would find the bare name.
    platform::EnvVar saved_path = platform::get_env("PATH");
    const std::u8string folder = probe.parent_path().u8string();
    require(platform::set_env("PATH", std::string(folder.begin(), folder.end())), "set PATH");

    auto bare = probe_command({"args", "x y"});
    bare.program = std::string(file_name.begin(), file_name.end());
    auto started = platform::Child::start(bare);
    EXPECT_FALSE(started.ok()) << "a name found only on PATH started a child";
    if (!started.ok()) {
        EXPECT_EQ(started.error().kind, platform::ErrorKind::NotFound) << platform::describe(started.error());
    }

    // A relative path is taken from the current directory, as given.
    auto by_relative_path = probe_command({"args", "x y"});
    by_relative_path.program = std::string(relative.begin(), relative.end());
    auto result = run_program(by_relative_path);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "3:x y");

    if (saved_path.is_set()) {
        require(platform::set_env("PATH", saved_path.value), "restore PATH");
    } else {
        require(platform::unset_env("PATH"), "restore PATH");
    }
}

TEST(PlatformProcessStreams, WritingToAChildThatExitedWithoutReadingIsBrokenPipe) {
    // Were the broken pipe raised as a signal, this test process would die.
    auto command = probe_command({"exit", "0"});
    command.stdin_mode = platform::Stdio::Pipe;
    platform::Child child = require(platform::Child::start(command), "start probe");
    auto input = child.take_stdin();
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(require(child.wait(), "wait"), 0);

    // More than a pipe holds, so the write cannot vanish into a buffer.
    const std::string bytes(1024 * 1024, 'x');
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto written = input->write_all(bytes);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().kind, platform::ErrorKind::BrokenPipe) << platform::describe(written.error());
    }
}

TEST(PlatformProcessPipes, EndHeldByTheParentIsNotInheritedByALaterChild) {
    // The parent keeps the writing end of the first child's stdin while it
    // starts a second, long-running child. Were that end inherited, closing
    // it here would not end the first child's input while the second runs.
    auto echo = probe_command({"echo-stdin"});
    echo.stdin_mode = platform::Stdio::Pipe;
    platform::Child first = require(platform::Child::start(echo), "start first child");
    auto first_stdout = first.take_stdout();
    platform::Child second = start_probe(probe_command({"sleep", long_sleep_ms}));

    auto input = first.take_stdin();
    require(input->write_all("ping"), "write to first child");
    input->close();
    auto output = require(platform::read_both_to_end(std::move(first_stdout), first.take_stderr()), "read");
    EXPECT_EQ(output.stdout_bytes, "ping");
    EXPECT_EQ(require(first.wait(), "wait for first child"), 0);
    EXPECT_EQ(require(second.try_wait(), "try_wait on second child"), std::nullopt)
        << "the second child must still run, or the end of input proves nothing";
}

TEST(PlatformProcessPipes, ChildrenStartedConcurrentlyDoNotHoldEachOthersPipes) {
    // One thread keeps starting long-running children while this one runs
    // short children through pipes. A pipe end that leaked into a sleeper
    // would hold a short child's output open for as long as the sleeper
    // runs.
    std::mutex lock;
    std::deque<platform::Child> sleepers;
    std::atomic<bool> stop{false};
    std::atomic<bool> start_failed{false};
    std::thread starter([&] {
        auto sleeper = probe_command({"sleep", long_sleep_ms});
        sleeper.kill_on_drop = true;
        while (!stop) {
            auto started = platform::Child::start(sleeper);
            if (!started) {
                start_failed = true;
                return;
            }
            std::lock_guard<std::mutex> guard(lock);
            sleepers.emplace_back(std::move(started).value());
            if (sleepers.size() >= 32) return;
        }
    });
    // Stops the starter also when a check below ends the test early.
    struct StopStarter {
        std::atomic<bool>& stop;
        std::thread& starter;
        ~StopStarter() {
            stop = true;
            starter.join();
        }
    } stop_starter{stop, starter};

    for (int i = 0; i < 12; ++i) {
        const std::string arg = "short child " + std::to_string(i);
        auto result = run_program(probe_command({"args", arg}));
        EXPECT_EQ(result.out, std::to_string(arg.size()) + ":" + arg);
    }
    stop = true;
    ASSERT_FALSE(start_failed);
    std::lock_guard<std::mutex> guard(lock);
    for (platform::Child& sleeper : sleepers) {
        EXPECT_EQ(require(sleeper.try_wait(), "try_wait on a sleeper"), std::nullopt)
            << "the sleepers must still run, or the ends of output prove nothing";
    }
}

TEST(PlatformProcessWait, ForExitSeesAnExitedChildAndTimesOutOnARunningOne) {
    platform::Child exited = require(platform::Child::start(probe_command({"exit", "0"})), "start probe");
    // Not reaped before the question: the process has ended all the same.
    EXPECT_TRUE(require(platform::wait_for_process_exit(exited.id(), 30s), "wait for the exited child"));
    EXPECT_EQ(require(exited.wait(), "wait"), 0);

    platform::Child running = start_probe(probe_command({"sleep", long_sleep_ms}));
    EXPECT_FALSE(require(platform::wait_for_process_exit(running.id(), 100ms), "wait for the running child"));
    EXPECT_FALSE(require(platform::wait_for_process_exit(running.id(), 0ms), "poll the running child"));
}

// A bounded wait: nothing while the child holds, its code once it has
// ended, guarded (with the leftover guard's lock) or not.
TEST(PlatformProcessWait, ForAtMostATimeGivesNothingWhileTheChildRunsAndItsCodeOnceItEnded) {
    for (bool guarded : {false, true}) {
        SCOPED_TRACE(guarded ? "guarded" : "plain");
        auto command = probe_command({"hold"});
        command.stdin_mode = platform::Stdio::Pipe;
        command.guarded = guarded;
        platform::Child child = start_probe(command);
        std::optional<platform::PipeWriter> input = child.take_stdin();
        EXPECT_EQ(require(child.wait_for(0ms), "poll"), std::nullopt);
        EXPECT_EQ(require(child.wait_for(50ms), "wait briefly"), std::nullopt);
        input->close();
        EXPECT_EQ(require(child.wait_for(30s), "wait for the end"), std::optional<std::int32_t>(0));
        EXPECT_EQ(require(child.wait_for(0ms), "ask again"), std::optional<std::int32_t>(0));
    }
}

TEST(PlatformProcessWait, ForExitWorksForAProcessThatIsNotOurChild) {
    // A watcher probe waits for a sleeper that is this process's child, not
    // the watcher's. The sleeper is killed but not reaped, so it stays
    // behind as its parent's zombie, as a listener started by another
    // process does.
    platform::Child sleeper = start_probe(probe_command({"sleep", long_sleep_ms}));
    const std::string sleeper_id = std::to_string(sleeper.id());

    auto still_running = run_program(probe_command({"wait-pid", sleeper_id, "200"}));
    EXPECT_EQ(still_running.status, 0) << still_running.err;
    EXPECT_EQ(still_running.out, "running");

    platform::Child watcher =
        require(platform::Child::start(probe_command({"wait-pid", sleeper_id, "30000"})), "start watcher");
    require(sleeper.kill(), "kill sleeper");
    auto output = require(platform::read_both_to_end(watcher.take_stdout(), watcher.take_stderr()), "read watcher");
    EXPECT_EQ(require(watcher.wait(), "wait for watcher"), 0) << output.stderr_bytes;
    EXPECT_EQ(output.stdout_bytes, "exited");
}

TEST(PlatformProcessInfo, CurrentProcessIdIsNotAChildsId) {
    platform::Child child = start_probe(probe_command({"sleep", long_sleep_ms}));
    EXPECT_NE(platform::current_process_id(), 0u);
    EXPECT_NE(child.id(), 0u);
    EXPECT_NE(child.id(), platform::current_process_id());
}

}  // namespace
