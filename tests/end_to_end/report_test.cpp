// The pretty and terse reports of whole runs of the sample suite: every
// shape a result can take, the closing sections and the summary, byte for
// byte. One test thread, so that results come in list order.
#include "run_case.hpp"
#include "sample_texts.hpp"

namespace {

using e2e::RunCase;
using e2e::unlocked;
using namespace e2e::sample;

// Shared by the pretty and terse rows of the whole suite, whose closing sections are the same. The
// blocks come in finishing order and the names below them sorted; with one test thread the two
// orders agree. The five names must match the 5 failed in those rows' summaries, so a new failing
// test needs a block, a name and a new count.
const std::string whole_suite_failures =
    "\nfailures:\n\n" + fail_assert_eq_block(true) + fail_returns_status_block() +
    panic_expected_text_differs_block(false) + panic_missing_block() + slow_fails_block(false) +
    "\nfailures:\n"
    "    fail_assert_eq\n"
    "    fail_returns_status\n"
    "    panic_expected_text_differs\n"
    "    panic_missing\n"
    "    slow_sleeps_50ms_then_fails\n";

// Holds only the test that fails by itself. The summaries of the time limit rows count 2 failed,
// because slow_sleeps_200ms passes but takes too long: the pretty report names it in a section of
// its own, while the terse one shows it only in its progress lines and in the count.
const std::string time_limit_failures = "\nfailures:\n\n" + slow_fails_block(true) +
                                        "\nfailures:\n"
                                        "    slow_sleeps_50ms_then_fails\n";

// The limits are in milliseconds, and the second is the critical one. A sleep of 200 ms is past
// 100, so that test fails for its time alone. The 50 ms test fails anyway, so its verdict does not
// depend on how long the machine takes.
const e2e::EnvList tight_unit_limits = {unlocked, {"TEST_TIME_UNIT", "50,100"}};

// Each row is one whole run of the sample program, reported as a test of its own under the row's
// name.
class SampleReport : public ::testing::TestWithParam<RunCase> {};

// The expected texts hold placeholders such as X.XXXs, MEDIAN and SPREAD where a real run prints
// measured figures, so those figures have to be masked before the comparison. Everything else,
// blank lines included, must match exactly.
TEST_P(SampleReport, PrintsEveryByte) { e2e::expect_run(program, GetParam()); }

// The summary figures are passed, failed, ignored, measured and filtered out, and add up to the
// suite: 9 + 5 + 2 is 16, and a row that selects 3 tests leaves test_count - 3. Status is 101 once
// a test fails, else 0. In terse reports a counter gives the tests finished when a line of marks
// is broken off: 3 marks give 3/16, two failures and "ii." give 8/16, one failure and "." give
// 10/16. A new sample test changes the literal 16 and these counters, while filtered rows that do
// not select it follow test_count.
INSTANTIATE_TEST_SUITE_P(
    Runs, SampleReport,
    ::testing::Values(
        RunCase{"pretty_whole_suite", {"--test-threads", "1"}, {}, 101,
                "\nrunning 16 tests\n"
                "test bench_nothing ... ok\n"
                "test bench_sum_vector ... ok\n"
                "test escape_awkward_output ... ok\n"
                "test fail_assert_eq ... FAILED\n"
                "test fail_returns_status ... FAILED\n"
                "test ignore_plain ... ignored\n"
                "test ignore_with_reason ... ignored, needs a network\n"
                "test panic_expected - should panic ... ok\n"
                "test panic_expected_text_differs - should panic ... FAILED\n"
                "test panic_expected_text_matches - should panic ... ok\n"
                "test panic_missing - should panic ... FAILED\n"
                "test pass_prints ... ok\n"
                "test pass_simple ... ok\n"
                "test print_from_spawned_thread ... ok\n"
                "test slow_sleeps_200ms ... ok\n"
                "test slow_sleeps_50ms_then_fails ... FAILED\n" +
                    whole_suite_failures + summary(false, 9, 5, 2, 0, 0)},
        RunCase{"terse_whole_suite", {"-q", "--test-threads", "1"}, {}, 101,
                "\nrunning 16 tests\n"
                "... 3/16\n"
                "fail_assert_eq --- FAILED\n"
                "fail_returns_status --- FAILED\n"
                "ii. 8/16\n"
                "panic_expected_text_differs --- FAILED\n"
                ". 10/16\n"
                "panic_missing --- FAILED\n"
                ".... 15/16\n"
                "slow_sleeps_50ms_then_fails --- FAILED\n" +
                    whole_suite_failures + summary(false, 9, 5, 2, 0, 0)},
        // A pass over the critical time is a failure of its own kind; a
        // failure stays a plain failure whatever its time.
        RunCase{"pretty_time_limit_exceeded",
                {"-Z", "unstable-options", "--ensure-time", "--test-threads", "1", "slow_"}, tight_unit_limits, 101,
                "\nrunning 2 tests\n"
                "test slow_sleeps_200ms ... FAILED (time limit exceeded) <X.XXXs>\n"
                "test slow_sleeps_50ms_then_fails ... FAILED <X.XXXs>\n" +
                    time_limit_failures +
                    "\nfailures (time limit exceeded):\n"
                    "\nfailures (time limit exceeded):\n"
                    "    slow_sleeps_200ms\n" +
                    summary(false, 0, 2, 0, 0, test_count - 2)},
        RunCase{"terse_time_limit_exceeded",
                {"-q", "-Z", "unstable-options", "--ensure-time", "--test-threads", "1", "slow_"}, tight_unit_limits,
                101,
                "\nrunning 2 tests\n"
                "slow_sleeps_200ms --- FAILED\n"
                "slow_sleeps_50ms_then_fails --- FAILED\n" +
                    time_limit_failures + summary(false, 0, 2, 0, 0, test_count - 2)},
        // Tests come first, reported as ignored without --test; benchmark
        // names are padded to the longest one.
        RunCase{"pretty_benchmarks", {"--bench", "--test-threads", "1", "bench_", "pass_simple"}, {}, 0,
                "\nrunning 3 tests\n"
                "test pass_simple ... ignored\n"
                "test bench_nothing    ... bench: MEDIAN ns/iter (+/- SPREAD)\n"
                "test bench_sum_vector ... bench: MEDIAN ns/iter (+/- SPREAD) = N MB/s\n" +
                    summary(true, 0, 0, 1, 2, test_count - 3)},
        RunCase{"terse_benchmarks", {"-q", "--bench", "--test-threads", "1", "bench_"}, {}, 0,
                "\nrunning 2 tests\n"
                "test bench_nothing    ... bench: MEDIAN ns/iter (+/- SPREAD)\n"
                "test bench_sum_vector ... bench: MEDIAN ns/iter (+/- SPREAD) = N MB/s\n" +
                    summary(true, 0, 0, 0, 2, test_count - 2)},
        // Names sorted, output blocks in finishing order; a test that
        // printed nothing has no block.
        RunCase{"pretty_show_output", {"--show-output", "--test-threads", "1", "print_", "pass_"}, {}, 0,
                "\nrunning 3 tests\n"
                "test pass_prints ... ok\n"
                "test pass_simple ... ok\n"
                "test print_from_spawned_thread ... ok\n"
                "\nsuccesses:\n\n"
                "---- pass_prints stdout ----\nhello from pass_prints\n\n"
                "---- print_from_spawned_thread stdout ----\nhello from a helper thread\nhelper joined\n\n"
                "\nsuccesses:\n"
                "    pass_prints\n"
                "    pass_simple\n"
                "    print_from_spawned_thread\n" +
                    summary(true, 3, 0, 0, 0, test_count - 3)},
        RunCase{"pretty_one_ignored_with_message", {"--test-threads", "1", "ignore_with_reason"}, {}, 0,
                "\nrunning 1 test\n"
                "test ignore_with_reason ... ignored, needs a network\n" +
                    summary(true, 0, 0, 1, 0, test_count - 1)},
        RunCase{"terse_one_ignored_with_message", {"-q", "--test-threads", "1", "ignore_with_reason"}, {}, 0,
                "\nrunning 1 test\n"
                "i\n"
                "test result: ok. 0 passed; 0 failed; 1 ignored; 0 measured; " +
                    std::to_string(test_count - 1) +
                    " filtered out; finished in X.XXs\n\n"
                "test: ignore_with_reason, ignore_message: needs a network\n\n"}),
    e2e::case_name);

}  // namespace
