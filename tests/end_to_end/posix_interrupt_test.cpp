// The real check, stream_hook_race, interrupted while its listener runs:
// SIGINT or SIGTERM must leave no sandbox home in the temporary directory
// and no process of the run behind, and the check must end by the signal
// itself. The tool's ignore_stop fault holds the run for seconds at a point
// the test can see (the listener up and, later, a stop call waiting on it),
// so the signal lands there whatever the machine's speed. POSIX only:
// signals, and the run's processes found through /proc.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "clean_run.hpp"
#include "interrupt_support.hpp"
#include "platform/fs.hpp"
#include "run_processes.hpp"
#include "tests/support/posix_environment.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using e2e::entries_of;
using e2e::listener_dir;
using e2e::listener_pid;
using e2e::wait_until;

const std::string check_program = CHECK_PROGRAM_PATH;

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

bool stop_requested(const std::string& temp_dir) {
    const auto dir = listener_dir(temp_dir);
    return dir && platform::path_exists(platform::join_path(*dir, "stop"));
}

bool process_exists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// The check, with TMPDIR at temp_dir and the tool's fault set and no other
// setting of ours; standard input the null device, standard output and
// error the file at log_path.
std::optional<pid_t> start_check(const std::string& temp_dir, const std::string& log_path) {
    platform::Command command = e2e::without_inherited_settings({});
    command.env = {{"TMPDIR", temp_dir}, {"NELK_FAULT", "ignore_stop"}};
    std::vector<std::string> environment = test_support::child_environment(command);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string program = check_program;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    return pid;
}

struct Ending {
    bool ended = false;
    int status = -1;  // the exit status, when it exited
    int signal = 0;   // the signal that ended it, or 0
};

// Waits for the check to end, killing it once the limit has passed.
Ending wait_for_end(pid_t pid) {
    Ending ending;
    int raw = 0;
    ending.ended = wait_until([&] {
        const pid_t reaped = waitpid(pid, &raw, WNOHANG);
        return reaped == pid || (reaped < 0 && errno != EINTR);
    });
    if (!ending.ended) {
        ::kill(pid, SIGKILL);
        while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        return ending;
    }
    if (WIFEXITED(raw)) ending.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) ending.signal = WTERMSIG(raw);
    return ending;
}

enum class Moment {
    ListenerUp,     // the listener has recorded itself: the check waits for its session, or has gone on
    StopInFlight,   // the check has asked the listener to stop and waits for it (a stop call runs)
};

struct InterruptCase {
    const char* label;
    int signal;
    Moment moment;
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.label; }

class CheckInterrupt : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(CheckInterrupt, RemovesItsHomesEndsTheRunsProcessesAndEndsByTheSignal) {
    const InterruptCase& c = GetParam();
    const test_support::TempDir temp("interrupt-tmp-");
    const test_support::TempDir log_dir("interrupt-log-");
    const std::string& temp_dir = temp.path();
    const std::string log_path = log_dir.join("output");

    const std::optional<pid_t> check = start_check(temp_dir, log_path);
    ASSERT_TRUE(check) << "cannot start " << check_program;
    const auto log = [&] {
        auto text = platform::read_file(log_path);
        return "the check's output:\n" + (text ? text.value() : std::string("(none)"));
    };

    std::optional<pid_t> listener;
    const bool held = wait_until([&] {
        if (!listener) listener = listener_pid(temp_dir);
        return listener && (c.moment == Moment::ListenerUp || stop_requested(temp_dir));
    });
    if (!held) {
        ::kill(*check, SIGKILL);
        (void)wait_for_end(*check);
        FAIL() << "the run never reached the moment to interrupt; temporary directory: "
               << joined(entries_of(temp_dir)) << "\n" << log();
    }
    const std::vector<std::uint32_t> before = e2e::live_processes_of_run(temp_dir);
    EXPECT_NE(std::find(before.begin(), before.end(), static_cast<std::uint32_t>(*listener)), before.end())
        << "the listener " << *listener << " is not among the run's processes before the interrupt";

    ASSERT_EQ(::kill(*check, c.signal), 0);
    const Ending ending = wait_for_end(*check);

    ASSERT_TRUE(ending.ended) << "the check did not end after the signal\n" << log();
    EXPECT_EQ(ending.signal, c.signal) << "exit status " << ending.status << "\n" << log();
    EXPECT_EQ(entries_of(temp_dir), std::vector<std::string>{}) << "left in the temporary directory";
    EXPECT_FALSE(process_exists(*listener)) << "the listener " << *listener << " still runs";
    const std::vector<std::uint32_t> after = e2e::live_processes_of_run(temp_dir);
    EXPECT_TRUE(after.empty()) << after.size() << " process(es) of the run left, the first " << after.front();
}

INSTANTIATE_TEST_SUITE_P(Signals, CheckInterrupt,
                         ::testing::Values(InterruptCase{"sigint_with_the_listener_up", SIGINT, Moment::ListenerUp},
                                           InterruptCase{"sigterm_with_the_listener_up", SIGTERM, Moment::ListenerUp},
                                           InterruptCase{"sigint_while_stop_waits", SIGINT, Moment::StopInFlight}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
