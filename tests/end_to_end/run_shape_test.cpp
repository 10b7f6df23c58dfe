// How the number of test threads, --no-capture and --fail-fast shape what
// a run writes. With one thread the name line goes out when the test
// starts; with more it goes out with the result, in finishing order.
#include "run_case.hpp"
#include "sample_texts.hpp"

namespace {

using e2e::RunCase;
using e2e::unlocked;
using namespace e2e::sample;

const std::string prints_alone = "\nrunning 1 test\ntest pass_prints ... hello from pass_prints\nok\n" +
                                 summary(true, 1, 0, 0, 0, test_count - 1);
const std::string prints_among_others = "\nrunning 1 test\nhello from pass_prints\ntest pass_prints ... ok\n" +
                                        summary(true, 1, 0, 0, 0, test_count - 1);

const std::string slow_failures = "\nfailures:\n\n" + slow_fails_block(true) +
                                  "\nfailures:\n"
                                  "    slow_sleeps_50ms_then_fails\n" +
                                  summary(false, 1, 1, 0, 0, test_count - 2);

class SampleRunShape : public ::testing::TestWithParam<RunCase> {};

TEST_P(SampleRunShape, PrintsEveryByte) { e2e::expect_run(program, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Runs, SampleRunShape,
    ::testing::Values(
        RunCase{"one_thread_names_the_test_before_it_prints", {"--test-threads", "1", "--no-capture", "pass_prints"},
                {}, 0, prints_alone},
        RunCase{"two_threads_name_the_test_with_its_result", {"--test-threads", "2", "--no-capture", "pass_prints"},
                {}, 0, prints_among_others},
        RunCase{"one_thread_from_the_environment", {"--no-capture", "pass_prints"}, {{"TEST_THREADS", "1"}}, 0,
                prints_alone},
        RunCase{"two_threads_from_the_environment", {"--no-capture", "pass_prints"}, {{"TEST_THREADS", "2"}}, 0,
                prints_among_others},
        // Far more threads than tests: as many as there are tests run.
        RunCase{"a_hundred_million_threads", {"--test-threads", "100000000", "--no-capture", "pass_prints"}, {}, 0,
                prints_among_others},
        RunCase{"a_trillion_threads", {"--test-threads", "1000000000000", "--no-capture", "pass_prints"}, {}, 0,
                prints_among_others},
        RunCase{"the_largest_thread_count",
                {"--test-threads", "18446744073709551615", "--no-capture", "pass_prints"}, {}, 0,
                prints_among_others},
        RunCase{"the_largest_thread_count_from_the_environment", {"--no-capture", "pass_prints"},
                {{"TEST_THREADS", "18446744073709551615"}}, 0, prints_among_others},
        // The option wins; the variable is not even read.
        RunCase{"option_over_environment", {"--test-threads", "1", "--no-capture", "pass_prints"},
                {{"TEST_THREADS", "two"}}, 0, prints_alone},
        // Without capture the failure report goes to standard error as it
        // happens, and the failures section has no output block.
        RunCase{"failure_without_capture", {"--test-threads", "1", "--no-capture", "fail_assert_eq"}, {}, 101,
                "\nrunning 1 test\n"
                "test fail_assert_eq ... comparing the sum\n"
                "FAILED\n"
                "\nfailures:\n"
                "\nfailures:\n"
                "    fail_assert_eq\n" +
                    summary(false, 0, 1, 0, 0, test_count - 1),
                failure_report("fail_assert_eq", std::string(SAMPLE_SUITE_SOURCE_DIR) + "/sample_failing.cpp:13:23",
                               "assertion `left == right` failed: the sum is off\n  left: 2\n right: 3", true)},
        // The first failure ends the run: fail_returns_status never starts.
        RunCase{"fail_fast_stops_after_the_first_failure",
                {"-Z", "unstable-options", "--fail-fast", "--test-threads", "1", "fail_"}, {unlocked}, 101,
                "\nrunning 2 tests\n"
                "test fail_assert_eq ... FAILED\n"
                "\nfailures:\n\n" +
                    fail_assert_eq_block(true) +
                    "\nfailures:\n"
                    "    fail_assert_eq\n" +
                    summary(false, 0, 1, 0, 0, test_count - 2)}),
    e2e::case_name);

// slow_sleeps_200ms starts first and finishes last: it waits for the end of
// its input, which is closed only once the other test's result is out.
class SampleFinishingOrder : public ::testing::TestWithParam<RunCase> {};

TEST_P(SampleFinishingOrder, PrintsEveryByte) {
    const RunCase& row = GetParam();
    e2e::expect_matches(
        e2e::clean_run(program, row.args, row.env, {.input_open_until = "slow_sleeps_50ms_then_fails"}), row);
}

const e2e::EnvList held = {{"SAMPLE_WAIT_FOR_STDIN_END", "1"}};

INSTANTIATE_TEST_SUITE_P(Runs, SampleFinishingOrder,
                         ::testing::Values(RunCase{"pretty", {"--test-threads", "2", "slow_"}, held, 101,
                                                   "\nrunning 2 tests\n"
                                                   "test slow_sleeps_50ms_then_fails ... FAILED\n"
                                                   "test slow_sleeps_200ms ... ok\n" +
                                                       slow_failures},
                                           RunCase{"terse", {"-q", "--test-threads", "2", "slow_"}, held, 101,
                                                   "\nrunning 2 tests\n"
                                                   "slow_sleeps_50ms_then_fails --- FAILED\n"
                                                   "." +
                                                       slow_failures}),
                         e2e::case_name);

}  // namespace
