// Contract points that only Windows can show; CMake leaves this file out of
// the POSIX build. Each test says what POSIX lacks.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/backtrace.hpp"
#include "platform/child.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"
#include "platform/fs.hpp"
#include "platform/thread.hpp"
#include "platform/win32/source_lines.hpp"
#include "probe_child.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;
using platform_test::probe_command;
using test_support::require;
using test_support::run_program;

TEST(Win32ProcessExit, CodesAreWhole32BitValues) {
    // POSIX keeps only the low byte of an exit status, and a fail-fast end
    // there is SIGABRT; a Windows parent sees all 32 bits, NTSTATUS codes
    // included. 259 is STILL_ACTIVE, which a parent that asked the exit
    // code instead of waiting would take for a running child.
    struct Row {
        std::vector<std::string> args;
        std::int32_t code;
    };
    const std::vector<Row> rows = {
        {{"exit", "259"}, 259},
        {{"exit", "65539"}, 65539},
        {{"exit", "-1"}, -1},
        {{"crash"}, static_cast<std::int32_t>(0xC0000409u)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.back());
        EXPECT_EQ(run_program(probe_command(row.args)).status, row.code);
    }
}

TEST(Win32ProcessExit, ChildThatExitsWith259IsSeenAsExitedByTryWait) {
    platform::Child child = require(platform::Child::start(probe_command({"exit", "259"})), "start probe");
    std::optional<std::int32_t> code;
    auto give_up = platform::monotonic_now() + 60s;
    while (!code && platform::monotonic_now() < give_up) {
        code = require(child.try_wait(), "try_wait");
        if (!code) platform::sleep_for(5ms);
    }
    EXPECT_EQ(code, std::optional<std::int32_t>(259));
}

TEST(Win32ProcessKill, KilledChildExitsWithCodeOne) {
    // POSIX reports death by a signal as -1; TerminateProcess sets a code.
    platform::Child sleeper = require(platform::Child::start(probe_command({"sleep", "600000"})), "start probe");
    require(sleeper.kill(), "kill");
    EXPECT_EQ(require(sleeper.wait(), "wait"), 1);
}

TEST(Win32ProcessStart, ProgramIsFoundWithBlanksAndNonAsciiInItsPathButNotWithoutExe) {
    // The program is the first word of a Windows command line, quoted
    // there, and the system's application name; the system itself would
    // add ".exe" to a bare command line's program, the contract does not.
    const test_support::TempDir dir("win32 probe ");
    std::string sub = dir.join("with blanks \xC3\xBC\xE6\x97\xA5");
    require(platform::create_directories(sub), "create directory");
    std::string copy = platform::join_path(sub, "probe copy.exe");
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(PLATFORM_PROBE_PATH),
                               std::filesystem::path(std::u8string(copy.begin(), copy.end())), ec);
    ASSERT_FALSE(ec) << ec.message();

    auto command = probe_command({"args", "x y"});
    command.program = copy;
    auto result = run_program(command);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "3:x y");

    command.program = copy.substr(0, copy.size() - 4);
    auto started = platform::Child::start(command);
    EXPECT_FALSE(started.ok()) << "started a child with id " << started.value().id();
    if (!started.ok()) {
        EXPECT_EQ(started.error().kind, platform::ErrorKind::NotFound) << platform::describe(started.error());
    }
}

TEST(Win32ProcessEnv, PairNamesMatchWithoutRegardToCase) {
    // Windows environment names are case-insensitive: a pair replaces an
    // inherited variable or an earlier pair whose name differs only in
    // case. On POSIX those are different variables.
    require(platform::set_env("PLATFORM_PROBE_CASE_INHERITED", "from parent"), "set inherited variable");
    struct Row {
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string name;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {{{"platform_probe_case_inherited", "from command"}}, "PLATFORM_PROBE_CASE_INHERITED", "set:from command"},
        {{{"PLATFORM_PROBE_CASE_NEW", "first"}, {"Platform_Probe_Case_New", "second"}}, "platform_probe_case_new",
         "set:second"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto command = probe_command({"env", row.name});
        command.env = row.pairs;
        auto result = run_program(command);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, row.expected);
    }
    require(platform::unset_env("PLATFORM_PROBE_CASE_INHERITED"), "unset inherited variable");
}

TEST(Win32ThreadEnd, IsWatchedAlsoWhenTheSystemEndsTheThread) {
    // POSIX has no end of a thread that skips the thread's end call; here
    // TerminateThread runs nothing more of the thread, and only a watch
    // from outside learns of its end. Also after the end (when the watch
    // starts late): the handle is signalled already.
    std::promise<void> ended;
    platform::Thread thread = require(platform::Thread::start(std::nullopt, platform::default_stack_reservation,
                                                              [] { TerminateThread(GetCurrentThread(), 1); }),
                                      "start the thread");
    ASSERT_TRUE(thread.watch_end([&] { ended.set_value(); }).ok());
    ended.get_future().wait();
    EXPECT_TRUE(thread.join().ok());
    EXPECT_FALSE(thread.watch_end([] {}).ok());
}

TEST(Win32SourceLines, AreFoundWhereverTheLoaderPutsTheExecutable) {
    // Windows loads an executable built with dynamicbase at a random
    // address, while its DWARF records addresses for the base its header
    // prefers; Wine keeps that base, so the move is made up here. POSIX
    // has the load bias of every module from the loader.
    std::vector<platform::StackFrame> frames = platform::capture_backtrace(); const unsigned call_line = __LINE__;
    ASSERT_FALSE(frames.empty());
    const platform::StackFrame& here = frames[0];
    ASSERT_EQ(here.line, call_line) << here.file;
    const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    const std::uintptr_t site = here.address - 1;
    for (std::uintptr_t moved : {base + 0x10000000, base - 0x10000000, base + 0x7ff000000000}) {
        SCOPED_TRACE(moved);
        platform::win32::SourceLine where = platform::win32::source_line_of(here.module, moved, site - base + moved);
        EXPECT_EQ(where.file, here.file);
        EXPECT_EQ(where.line, call_line);
    }
}

}  // namespace
