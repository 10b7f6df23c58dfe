// The deprecated log file: its warning on standard output, one line per
// result or listed entry in the file, and a path that cannot be created.
#include "masking.hpp"
#include "platform/fs.hpp"
#include "run_case.hpp"
#include "sample_texts.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace e2e::sample;

// Has no newline at its end, because the program prints none: a run's output goes on with its own
// leading newline, while a listing's first entry follows on the same line.
const std::string warning = "warning: `--logfile` is deprecated";

class SampleLogFile : public ::testing::Test {
protected:
    // A missing file fails the test without ending it, and gives an empty text. Times are masked,
    // so the callers can compare the contents whole.
    std::string log_contents() const {
        auto contents = platform::read_file(log_);
        EXPECT_TRUE(contents.ok()) << "no log file";
        return contents.ok() ? e2e::mask_run_figures(contents.value()) : "";
    }

    // Must stay above log_, whose initialiser uses it: members are initialised in the order of
    // their declaration. Each test has its own fixture, and so a new directory with no log from
    // another test.
    test_support::TempDir dir_{"e2e-log-"};
    std::string log_ = dir_.join("log.txt");
};

TEST_F(SampleLogFile, RecordsEachResultInArrivalOrder) {
    e2e::expect_matches(
        e2e::clean_run(program, {"--logfile", log_, "--test-threads", "1", "fail_returns_status", "ignore_",
                                 "panic_missing", "pass_"}),
        {"", {}, {}, 101,
         warning +
             "\nrunning 6 tests\n"
             "test fail_returns_status ... FAILED\n"
             "test ignore_plain ... ignored\n"
             "test ignore_with_reason ... ignored, needs a network\n"
             "test panic_missing - should panic ... FAILED\n"
             "test pass_prints ... ok\n"
             "test pass_simple ... ok\n"
             "\nfailures:\n\n" +
             fail_returns_status_block() + panic_missing_block() +
             "\nfailures:\n"
             "    fail_returns_status\n"
             "    panic_missing\n" +
             summary(false, 2, 2, 2, 0, test_count - 6)});
    EXPECT_EQ(log_contents(),
              "failed fail_returns_status\n"
              "ignored ignore_plain\n"
              "ignored: needs a network ignore_with_reason\n"
              "failed: test did not panic as expected at tests/suites/sample/sample_should_panic.cpp:21:14 "
              "panic_missing\n"
              "ok pass_prints\n"
              "ok pass_simple\n");
}

TEST_F(SampleLogFile, RecordsTheExecutionTimeWhenTimed) {
    e2e::expect_matches(
        e2e::clean_run(program, {"-Z", "unstable-options", "--report-time", "--logfile", log_, "--exact",
                                 "pass_simple"},
                       {e2e::unlocked}),
        {"", {}, {}, 0,
         warning + "\nrunning 1 test\ntest pass_simple ... ok <X.XXXs>\n" + summary(true, 1, 0, 0, 0, test_count - 1)});
    EXPECT_EQ(log_contents(), "ok pass_simple <X.XXXs>\n");
}

TEST_F(SampleLogFile, RecordsEachListedEntry) {
    e2e::expect_matches(e2e::clean_run(program, {"--logfile", log_, "--list", "bench_", "pass_simple"}),
                        {"", {}, {}, 0,
                         warning +
                             "bench_nothing: benchmark\nbench_sum_vector: benchmark\npass_simple: test\n\n"
                             "1 test, 2 benchmarks\n"});
    EXPECT_EQ(log_contents(), "benchmark bench_nothing\nbenchmark bench_sum_vector\ntest pass_simple\n");
}

TEST_F(SampleLogFile, PathInMissingDirectoryEndsRunAndListingBeforeAnyOutput) {
    const std::string path = platform::join_path(dir_.join("missing"), "log.txt");
    // The error as this platform renders it for the same path.
    auto attempt = platform::write_file(path, "");
    ASSERT_FALSE(attempt.ok());
    const std::string err = "error: io error when listing tests: " + platform::describe(attempt.error()) + "\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--logfile", path, "pass_simple"},
                                                 std::vector<std::string>{"--logfile", path, "--list"}}) {
        SCOPED_TRACE(args.back());
        e2e::expect_matches(e2e::clean_run(program, args), {"", {}, {}, 101, warning, err});
    }
}

}  // namespace
