// Contract points that only POSIX can show; CMake leaves this file out of
// the Windows build. Each test says what Windows lacks.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/crash_stack.hpp"
#include "platform/env.hpp"
#include "platform/fs.hpp"
#include "platform/interrupt.hpp"
#include "environment_rows.hpp"
#include "platform/process.hpp"
#include "probe_child.hpp"
#include "tests/support/program_run.hpp"

namespace {

using platform_test::probe_command;
using test_support::require;
using test_support::run_program;

std::filesystem::path native(const std::string& utf8) { return std::filesystem::path(utf8); }

TEST(PlatformPosixProcessExit, DeathBySignalReadsAsMinusOne) {
    // Windows has no signals: a fail-fast child there ends with the status
    // 0xC0000409 and a killed one with the code given to TerminateProcess.
    auto crashed = run_program(probe_command({"crash"}));
    EXPECT_EQ(crashed.status, -1);

    platform::Child sleeper = require(platform::Child::start(probe_command({"sleep", "600000"})), "start probe");
    require(sleeper.kill(), "kill");
    EXPECT_EQ(require(sleeper.wait(), "wait"), -1);
}

TEST(PlatformPosixProcessExit, ChildGetsTheDefaultSigpipeBack) {
    // This process ignores SIGPIPE, and an ignored signal survives exec;
    // the child must get the default back, or a child writing into a closed
    // pipe would spin on EPIPE where it should die. Windows has no SIGPIPE.
    auto command = probe_command({"flood", std::to_string(64 * 1024 * 1024)});
    command.stderr_mode = platform::Stdio::Null;
    platform::Child child = require(platform::Child::start(command), "start probe");
    child.take_stdout().reset();
    EXPECT_EQ(require(child.wait(), "wait"), -1);
}

TEST(PlatformPosixTempDir, IsPrivateToTheOwner) {
    // Windows has no mode bits; its temporary directories are private
    // through the user's profile.
    std::string dir = require(platform::create_private_temp_dir("platform-private-"), "temp dir");
    auto perms = std::filesystem::status(native(dir)).permissions();
    platform::remove_tree(dir);
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

TEST(PlatformPosixRemoveTree, RemovesLinksButNotWhatTheyPointAt) {
    // Creating a symbolic link on Windows needs a privilege (or developer
    // mode) that test machines lack, and std::filesystem makes no junctions.
    std::string outside = require(platform::create_private_temp_dir("platform-outside-"), "outside dir");
    std::string tree = require(platform::create_private_temp_dir("platform-tree-"), "tree dir");
    std::string kept_file = platform::join_path(outside, "kept.txt");
    require(platform::write_file(kept_file, "kept"), "write outside file");
    std::string inner = platform::join_path(tree, "inner");
    require(platform::create_directories(inner), "mkdir inner");
    std::filesystem::create_directory_symlink(native(outside), native(platform::join_path(inner, "dir-link")));
    std::filesystem::create_symlink(native(kept_file), native(platform::join_path(tree, "file-link")));

    platform::remove_tree(tree);
    EXPECT_FALSE(platform::path_exists(tree));
    EXPECT_EQ(require(platform::read_file(kept_file), "read outside file"), "kept");

    // A link given as the tree itself goes, its target stays.
    std::string top_link = platform::join_path(outside, "self-link");
    std::filesystem::create_directory_symlink(native(outside), native(top_link));
    platform::remove_tree(top_link);
    EXPECT_FALSE(std::filesystem::is_symlink(native(top_link)));
    EXPECT_TRUE(platform::path_exists(kept_file));
    platform::remove_tree(outside);
}

TEST(PlatformPosixEnv, ValueThatIsNotUtf8IsNotUnicodeHereAndInAChild) {
    // POSIX values are bytes; on Windows they are UTF-16, which set_env's
    // UTF-8 cannot spell as an unpaired surrogate.
    const std::string name = "PLATFORM_TEST_ENV_BYTES";
    require(platform::set_env(name, "ok\xFF\xFE"), "set");
    EXPECT_EQ(platform::get_env(name).state, platform::EnvVar::State::NotUnicode);
    EXPECT_FALSE(platform::get_env(name).is_set());

    auto child = run_program(probe_command({"env", name}));
    EXPECT_EQ(child.out, "notunicode");
    require(platform::unset_env(name), "unset");
}

// A run with a PosixSetup starts its child without platform::Child
// (tests/support/posix_setup_run.cpp), which only POSIX offers; the child
// must still get the environment that platform::Child gives.
TEST(PlatformPosixEnv, ARunWithAPosixSetupGetsTheEnvironmentOfAChild) {
    for (const auto& [name, value] : platform_test::inherited_by_rows) {
        require(platform::set_env(name, value), "set inherited variable");
    }
    for (const platform_test::EnvironmentRow& row : platform_test::environment_rows) {
        SCOPED_TRACE(row.name + " expected " + row.expected);
        auto set_up = run_program(platform_test::environment_probe(row), {.posix = test_support::PosixSetup{}});
        EXPECT_EQ(set_up.status, 0) << set_up.err;
        EXPECT_EQ(set_up.out, row.expected);
    }
    for (const auto& [name, value] : platform_test::inherited_by_rows) {
        require(platform::unset_env(name), "unset inherited variable");
    }
}

// A signal that the process was started with ignored (a shell's
// `trap '' INT`, a job in the background of a script) stays ignored when the
// interrupt clean-up is installed, as shells and make leave it; the others
// are caught. Windows has no inherited disposition of this kind: a process
// started with Ctrl-C disabled gets no CTRL_C_EVENT in its handlers at all.
// Each row is a process of its own, since the clean-up is installed once.
struct InheritedDisposition {
    const char* label;
    bool sigint_ignored;
    bool sigterm_ignored;
};

void PrintTo(const InheritedDisposition& row, std::ostream* out) { *out << row.label; }

bool is_ignored(int number) {
    struct sigaction now {};
    return sigaction(number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void ignore(int number) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(number, &action, nullptr), 0);
}

void nothing_to_clean_up() noexcept {}

class PlatformPosixInterrupt : public testing::TestWithParam<InheritedDisposition> {};

TEST_P(PlatformPosixInterrupt, AnIgnoredSignalStaysIgnored) {
    const InheritedDisposition& row = GetParam();
    if (row.sigint_ignored) ignore(SIGINT);
    if (row.sigterm_ignored) ignore(SIGTERM);
    require(platform::install_interrupt_cleanup(nothing_to_clean_up), "install");
    EXPECT_EQ(is_ignored(SIGINT), row.sigint_ignored);
    EXPECT_EQ(is_ignored(SIGTERM), row.sigterm_ignored);
    // Delivered on this thread before raise returns: an ignored one is gone
    // then, and the test goes on.
    if (row.sigint_ignored) {
        EXPECT_EQ(raise(SIGINT), 0);
    }
    if (row.sigterm_ignored) {
        EXPECT_EQ(raise(SIGTERM), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Started, PlatformPosixInterrupt,
                         testing::Values(InheritedDisposition{"with_both_ignored", true, true},
                                         InheritedDisposition{"with_sigint_ignored", true, false},
                                         InheritedDisposition{"with_sigterm_ignored", false, true},
                                         InheritedDisposition{"with_neither_ignored", false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// The crash watcher's room that a new thread is given, as the kernel has
// it. A sanitizer's own alternate stack, which a thread would keep, is
// set aside for the call and put back before the thread ends, so that the
// room is ours and the sanitizer releases only its own.
stack_t room_of_a_new_thread() {
    stack_t room{};
    std::thread([&] {
        stack_t sanitizers{};
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, &sanitizers);
        platform::make_room_for_crash_watcher();
        sigaltstack(nullptr, &room);
        if (!(sanitizers.ss_flags & SS_DISABLE)) sigaltstack(&sanitizers, nullptr);
    }).join();
    return room;
}

bool is_mapped(const stack_t& room) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(room.ss_sp) / page * page;
    unsigned char resident = 0;
    // mincore fails with ENOMEM for an address that nothing maps.
    return mincore(reinterpret_cast<void*>(start), 1, &resident) == 0 || errno != ENOMEM;
}

TEST(PlatformPosixCrashRoom, OutlivesItsThreadForTheNextOneToTake) {
    // An alternate signal stack mapped and unmapped per thread made every
    // thread start wait for the process's memory-map lock and made the
    // kernel flush the address caches of every processor that runs the
    // process. Windows has no alternate stacks: its room is a stack
    // guarantee, part of the thread's own stack.
    const stack_t first = room_of_a_new_thread();
    ASSERT_FALSE(first.ss_flags & SS_DISABLE);
    EXPECT_TRUE(is_mapped(first));

    const stack_t second = room_of_a_new_thread();
    EXPECT_EQ(second.ss_sp, first.ss_sp);
    EXPECT_EQ(second.ss_size, first.ss_size);
}

}  // namespace
