// Output that cannot be written, set up as only POSIX can: a full device,
// no standard output or standard error at all, a log file that stops taking
// bytes partway, a log file in a directory the process may not write to,
// and a test that fails on the main thread while standard error is gone.
// Each must end the listing or the run with status 101 (the error on
// standard error where there is one), never with a death by a signal, and
// nothing may land where it does not belong.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

#include "clean_run.hpp"
#include "masking.hpp"
#include "platform/error.hpp"
#include "platform/fs.hpp"
#include "sample_texts.hpp"
#include "tests/support/posix_user.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using e2e::ProgramRun;
using test_support::PosixSetup;

std::string io_error(int code) {
    return "error: io error when listing tests: " + platform::describe(platform::os_error_from_code(code)) + "\n";
}

const std::string warning = "warning: `--logfile` is deprecated";

const std::vector<std::vector<std::string>> listing_and_run = {{"--list"}, {"--test-threads", "1", "pass_"}};

TEST(SampleOutputErrorPosix, FullDeviceEndsListingAndRun) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const std::vector<std::string>& args : listing_and_run) {
        SCOPED_TRACE(args.back());
        const ProgramRun ending =
            e2e::clean_run(e2e::sample::program, args, {}, {.posix = PosixSetup{.out = full}});
        EXPECT_EQ(ending.signal, 0);
        EXPECT_EQ(ending.status, 101);
        EXPECT_EQ(ending.err, io_error(ENOSPC));
    }
    close(full);
}

TEST(SampleOutputErrorPosix, ClosedStandardOutputEndsListingAndRun) {
    for (const std::vector<std::string>& args : listing_and_run) {
        SCOPED_TRACE(args.back());
        const ProgramRun ending =
            e2e::clean_run(e2e::sample::program, args, {}, {.posix = PosixSetup{.out = test_support::closed}});
        EXPECT_EQ(ending.signal, 0);
        EXPECT_EQ(ending.status, 101);
        EXPECT_EQ(ending.err, io_error(EBADF));
    }
}

// Switching to an unprivileged user takes root; anyone else is one already.
std::optional<test_support::PosixUser> unprivileged_user() {
    if (geteuid() != 0) return std::nullopt;
    const uid_t uid = test_support::unused_uid();
    return test_support::PosixUser{uid, uid};
}

// A directory of the test's own that another user can reach.
class SampleLogDirectory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0); }
    // Writable again, so that it can be removed.
    void TearDown() override { (void)chmod(dir_.path().c_str(), 0755); }

    std::string log_contents() const {
        auto contents = platform::read_file(log_);
        EXPECT_TRUE(contents.ok()) << "no log file";
        return contents.ok() ? contents.value() : "";
    }

    test_support::TempDir dir_{"e2e-log-fault-"};
    std::string log_ = dir_.join("log.txt");
};

// A log file that stops taking bytes partway: /dev/full from its first
// byte, or a file that reaches the process's file size limit in the middle
// of a line. The log line of a result is written before the report's text
// for it, so standard output stops at that result.
struct LogCut {
    const char* label;
    std::vector<std::string> args;
    std::optional<rlim_t> size_limit;  // absent: the log file is /dev/full
    std::string out;
    std::string log;  // what the size-limited file holds
    int error;
};

void PrintTo(const LogCut& row, std::ostream* out) { *out << row.label; }

class SampleLogFileFault : public SampleLogDirectory, public ::testing::WithParamInterface<LogCut> {};

TEST_P(SampleLogFileFault, EndsWithTheErrorAndKeepsWhatWasWritten) {
    const LogCut& row = GetParam();
    std::vector<std::string> args = {"--logfile", row.size_limit ? log_ : "/dev/full"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    PosixSetup setup;
    setup.file_size_limit = row.size_limit;
    const ProgramRun ending = e2e::clean_run(e2e::sample::program, args, {}, {.posix = setup});
    EXPECT_EQ(ending.signal, 0);
    EXPECT_EQ(ending.status, 101);
    EXPECT_EQ(ending.out, row.out);
    EXPECT_EQ(ending.err, io_error(row.error));
    if (row.size_limit) {
        EXPECT_EQ(log_contents(), row.log);
    }
}

const std::string first_run_log_line = "ok pass_prints\n";
const std::string first_listing_log_line = "test pass_prints\n";

INSTANTIATE_TEST_SUITE_P(
    Logs, SampleLogFileFault,
    ::testing::Values(
        LogCut{"full_device_run",
               {"--test-threads", "1", "pass_"},
               std::nullopt,
               warning + "\nrunning 2 tests\ntest pass_prints ... ",
               "",
               ENOSPC},
        LogCut{"full_device_listing", {"--list", "pass_"}, std::nullopt, warning + "pass_prints: test\n", "", ENOSPC},
        LogCut{"size_limit_run",
               {"--test-threads", "1", "pass_"},
               first_run_log_line.size() + 3,
               warning + "\nrunning 2 tests\ntest pass_prints ... ok\ntest pass_simple ... ",
               first_run_log_line + "ok ",
               EFBIG},
        LogCut{"size_limit_listing",
               {"--list", "pass_"},
               first_listing_log_line.size() + 3,
               warning + "pass_prints: test\npass_simple: test\n",
               first_listing_log_line + "tes",
               EFBIG}),
    [](const ::testing::TestParamInfo<LogCut>& info) { return std::string(info.param.label); });

// The log file is created before the run's first line, so a directory that
// turns read-only after that cannot stop it: the path that fails is a
// directory read-only from the start. Root may write there all the same,
// so the run is made as an unprivileged user.
TEST_F(SampleLogDirectory, ReadOnlyDirectoryEndsListingAndRunBeforeAnyOutput) {
    ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
    PosixSetup setup;
    setup.user = unprivileged_user();
    for (const std::vector<std::string>& rest : listing_and_run) {
        SCOPED_TRACE(rest.back());
        std::vector<std::string> args = {"--logfile", log_};
        args.insert(args.end(), rest.begin(), rest.end());
        const ProgramRun ending = e2e::clean_run(e2e::sample::program, args, {}, {.posix = setup});
        const std::string unavailable = test_support::other_user_unavailable(ending);
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
        EXPECT_EQ(ending.failed_step, "");
        EXPECT_EQ(ending.signal, 0);
        EXPECT_EQ(ending.status, 101);
        EXPECT_EQ(ending.out, warning);
        EXPECT_EQ(ending.err, io_error(EACCES));
    }
    EXPECT_FALSE(platform::read_file(log_).ok()) << "the log file was created";
}

// A failure report written to standard error on the main thread while
// standard error is closed, or a pipe whose reader has gone: a malformed
// TEST_THREADS stops the program before the run, and a test runs (and
// fails) on the main thread when no thread can be started for it (a user
// at the limit of its processes; root has no such limit, so the run is made
// as a user of its own). Neither may change how the process ends or what reaches
// standard output.
struct MainThreadReport {
    const char* label;
    std::vector<std::string> args;
    e2e::EnvList env;
    std::optional<rlim_t> process_limit;
    std::string out;  // after mask_run_figures
};

void PrintTo(const MainThreadReport& row, std::ostream* out) { *out << row.label; }

class SampleMainThreadReport : public ::testing::TestWithParam<MainThreadReport> {};

TEST_P(SampleMainThreadReport, EndsWithStatus101WithoutStandardError) {
    const MainThreadReport& row = GetParam();
    // A limit on the caller's own user would count all its processes.
    if (row.process_limit && !unprivileged_user()) GTEST_SKIP() << "needs root, to run as a user of its own";
    int gone[2];
    ASSERT_EQ(pipe2(gone, O_CLOEXEC), 0);
    close(gone[0]);
    // Read first, to see that the report is the main thread's.
    for (const int err : {test_support::piped, -1, gone[1]}) {
        SCOPED_TRACE(err == test_support::piped ? "read" : err < 0 ? "closed" : "reader gone");
        PosixSetup setup;
        setup.err = err;
        setup.process_limit = row.process_limit;
        if (row.process_limit) setup.user = unprivileged_user();
        // The leak check at the end of a run needs a thread of its own,
        // which a limit on processes leaves no room for (AddressSanitizer
        // builds).
        e2e::EnvList env = row.env;
        if (row.process_limit) env.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
        const ProgramRun ending = e2e::clean_run(e2e::sample::program, row.args, env, {.posix = setup});
        const std::string unavailable = test_support::other_user_unavailable(ending);
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
        EXPECT_EQ(ending.failed_step, "") << std::strerror(ending.error);
        EXPECT_EQ(ending.signal, 0);
        EXPECT_EQ(ending.status, 101);
        EXPECT_EQ(e2e::mask_run_figures(ending.out), row.out);
        if (err == test_support::piped) {
            EXPECT_TRUE(ending.err.starts_with("\nthread 'main' (")) << ending.err;
        }
    }
    close(gone[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, SampleMainThreadReport,
    ::testing::Values(
        MainThreadReport{"malformed_test_threads", {"pass_"}, {{"TEST_THREADS", "two"}}, std::nullopt, ""},
        MainThreadReport{"test_on_main_thread",
                         {"--nocapture", "--exact", "fail_assert_eq"},
                         {},
                         1,
                         "\nrunning 1 test\ncomparing the sum\ntest fail_assert_eq ... FAILED\n"
                         "\nfailures:\n\nfailures:\n    fail_assert_eq\n" +
                             e2e::sample::summary(false, 0, 1, 0, 0, e2e::sample::test_count - 1)}),
    [](const ::testing::TestParamInfo<MainThreadReport>& info) { return std::string(info.param.label); });

// A standard stream that is closed stays the standard stream: the log file,
// opened later, must not take its place, or what belongs on that stream
// lands in the log (and a closed standard output no longer ends the run).
TEST_F(SampleLogDirectory, ClosedStandardStreamIsNotTakenByTheLogFile) {
    PosixSetup no_err;
    no_err.err = -1;
    const ProgramRun report = e2e::clean_run(
        e2e::sample::program, {"--logfile", log_, "--nocapture", "--exact", "fail_assert_eq"}, {}, {.posix = no_err});
    EXPECT_EQ(report.signal, 0);
    EXPECT_EQ(report.status, 101);
    EXPECT_EQ(log_contents(), "failed fail_assert_eq\n");

    PosixSetup no_out;
    no_out.out = -1;
    const ProgramRun run =
        e2e::clean_run(e2e::sample::program, {"--logfile", log_, "--exact", "pass_simple"}, {}, {.posix = no_out});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.err, io_error(EBADF));
    EXPECT_EQ(log_contents(), "");
}

}  // namespace
