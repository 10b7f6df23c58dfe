// The sample suite at the system's limit on threads, reached for real: it
// runs as a user of its own whose limit on processes (RLIMIT_NPROC, which
// counts threads) is 1, so its main thread is all it may have. No worker
// can start; every test runs on the main thread instead, still gets its
// verdict, and the reports are those of a run with threads to spare.
//
// The limit binds only a user without the right to exceed it, so the suite
// runs as a uid that no account uses. Changing user needs root; elsewhere
// the tests are skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "clean_run.hpp"
#include "machine_report_case.hpp"
#include "masking.hpp"
#include "run_case.hpp"
#include "sample_texts.hpp"
#include "tests/support/posix_user.hpp"

namespace {

// The process itself counts: room for the main thread and nothing else.
constexpr unsigned long main_thread_only = 1;

class ThreadLimit : public testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the suite as a user that the limit on processes binds";
    }

    // The suite at the limit. Sets skipped_ when that user cannot run it.
    e2e::ProgramRun run_starved(const std::vector<std::string>& args, const e2e::EnvList& env) {
        const uid_t uid = test_support::unused_uid();
        test_support::PosixSetup setup;
        setup.user = test_support::PosixUser{uid, uid};
        setup.process_limit = main_thread_only;
        // The leak check at the end of a run needs a thread of its own,
        // which the limit leaves no room for (AddressSanitizer builds).
        e2e::EnvList limited_env = env;
        limited_env.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
        e2e::ProgramRun ending = e2e::clean_run(e2e::sample::program, args, limited_env, {.posix = setup});
        skipped_ = test_support::other_user_unavailable(ending);
        if (skipped_.empty()) {
            // execve fails with EAGAIN when the uid already runs something.
            EXPECT_EQ(ending.failed_step, "") << "uid " << uid << ": " << std::strerror(ending.error);
        }
        EXPECT_EQ(ending.signal, 0) << ending.err;
        return ending;
    }

    std::string skipped_;
};

// A failure report names the thread the test ran on: the main thread, at
// the limit.
std::string as_run_on_main_thread(const std::string& masked) {
    static const std::regex thread_name("thread '[^'\\n]*' \\(TID\\) panicked at");
    return std::regex_replace(masked, thread_name, "thread 'main' (TID) panicked at");
}

bool is_test_start(const std::string& line) { return line.starts_with("{ \"type\": \"test\", \"event\": \"started\""); }

// The JSON events of a run split into the tests' starts and the rest, each
// in order.
std::pair<std::string, std::string> starts_and_the_rest(const std::string& json) {
    std::pair<std::string, std::string> split;
    std::size_t at = 0;
    while (at < json.size()) {
        const std::size_t end = std::min(json.find('\n', at), json.size() - 1) + 1;
        const std::string line = json.substr(at, end - at);
        (is_test_start(line) ? split.first : split.second) += line;
        at = end;
    }
    return split;
}

// The test starts a thread of its own; at the limit it cannot.
const std::vector<std::string> without_own_threads = {"--skip", "print_from_spawned_thread"};

struct LimitCase {
    const char* label;
    std::vector<std::string> format;
    e2e::EnvList env;
    const char* threads;
    // With N threads the run announces up to N tests before the first
    // result; at the limit they then run one by one on the main thread.
    bool starts_run_ahead;
};

void PrintTo(const LimitCase& row, std::ostream* out) { *out << row.label; }

class ThreadLimitReport : public ThreadLimit, public testing::WithParamInterface<LimitCase> {};

// The reference runs one test at a time, so that its results come in list
// order, as they do at the limit whatever the thread count.
TEST_P(ThreadLimitReport, IsThatOfARunWithThreadsToSpare) {
    const LimitCase& row = GetParam();
    std::vector<std::string> reference_args = row.format;
    reference_args.insert(reference_args.end(), {"--test-threads", "1"});
    reference_args.insert(reference_args.end(), without_own_threads.begin(), without_own_threads.end());
    std::vector<std::string> starved_args = row.format;
    starved_args.insert(starved_args.end(), {"--test-threads", row.threads});
    starved_args.insert(starved_args.end(), without_own_threads.begin(), without_own_threads.end());

    const e2e::ProgramRun starved = run_starved(starved_args, row.env);
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    const e2e::ProgramRun reference = e2e::clean_run(e2e::sample::program, reference_args, row.env);
    ASSERT_EQ(reference.status, 101) << reference.err;
    EXPECT_EQ(starved.status, 101);
    EXPECT_EQ(starved.err, "");

    const std::string masked_reference = e2e::mask_machine_figures(reference.out, false);
    const std::string expected = as_run_on_main_thread(masked_reference);
    // Only a test that ran on a worker names it: the tests did run on the
    // main thread.
    ASSERT_NE(expected, masked_reference) << "the reference holds no failure report";
    const std::string masked = e2e::mask_machine_figures(starved.out, false);
    if (row.starts_run_ahead) {
        EXPECT_EQ(starts_and_the_rest(masked), starts_and_the_rest(expected));
    } else {
        EXPECT_EQ(masked, expected);
    }
}

const std::vector<std::string> json = {"-Z", "unstable-options", "--format", "json"};
const std::vector<std::string> junit = {"-Z", "unstable-options", "--format", "junit"};

INSTANTIATE_TEST_SUITE_P(SampleSuite, ThreadLimitReport,
                         testing::Values(LimitCase{"pretty_three_threads", {}, {}, "3", false},
                                         LimitCase{"terse_three_threads", {"-q"}, {}, "3", false},
                                         LimitCase{"junit_three_threads", junit, {e2e::unlocked}, "3", false},
                                         LimitCase{"json_one_thread", json, {e2e::unlocked}, "1", false},
                                         LimitCase{"json_three_threads", json, {e2e::unlocked}, "3", true}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.label); });

// The limit leaves no room for any thread: the worker is refused (the
// failure report names the main thread) and so is the test's own thread.
TEST_F(ThreadLimit, RefusesEveryThreadStart) {
    const e2e::ProgramRun starved =
        run_starved({"--test-threads", "2", "--exact", "print_from_spawned_thread"}, {});
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    EXPECT_EQ(starved.status, 101);
    EXPECT_EQ(starved.err, "");
    EXPECT_EQ(e2e::mask_run_figures(starved.out),
              "\nrunning 1 test\n"
              "test print_from_spawned_thread ... FAILED\n"
              "\nfailures:\n\n"
              "---- print_from_spawned_thread stdout ----\n" +
                  e2e::sample::failure_report("main", SAMPLE_SUITE_SOURCE_DIR "/sample_printing.cpp:11:46",
                                              "called `unwrap` on an error result: Resource temporarily unavailable "
                                              "(os error 11, kind WouldBlock)",
                                              true) +
                  "\n\nfailures:\n    print_from_spawned_thread\n" +
                  e2e::sample::summary(false, 0, 1, 0, 0, e2e::sample::test_count - 1));
}

}  // namespace
