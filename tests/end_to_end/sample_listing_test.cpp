// --list in the pretty and terse forms, with filters: the names and kinds
// of the selected entries, ignored ones included, and nothing run.
#include "run_case.hpp"
#include "sample_texts.hpp"

namespace {

using e2e::RunCase;

// The sample suite's full listing: 14 tests and 2 benchmarks, which together make the 16 of
// test_count. Entries stand in byte order of their names, so slow_sleeps_200ms comes before
// slow_sleeps_50ms_then_fails because '2' sorts before '5'. A new entry in the suite needs its
// line here and a new total in the pretty_everything row.
const std::string every_entry =
    "bench_nothing: benchmark\n"
    "bench_sum_vector: benchmark\n"
    "escape_awkward_output: test\n"
    "fail_assert_eq: test\n"
    "fail_returns_status: test\n"
    "ignore_plain: test\n"
    "ignore_with_reason: test\n"
    "panic_expected: test\n"
    "panic_expected_text_differs: test\n"
    "panic_expected_text_matches: test\n"
    "panic_missing: test\n"
    "pass_prints: test\n"
    "pass_simple: test\n"
    "print_from_spawned_thread: test\n"
    "slow_sleeps_200ms: test\n"
    "slow_sleeps_50ms_then_fails: test\n";

class SampleListing : public ::testing::TestWithParam<RunCase> {};

TEST_P(SampleListing, PrintsEveryByte) { e2e::expect_run(e2e::sample::program, GetParam()); }

// The pretty form adds a blank line and a total after the entries, and the terse form stops after
// the last entry. When nothing matches, the pretty form drops the blank line too and prints just
// the total. Each noun follows its own count, as in "1 test, 2 benchmarks".
INSTANTIATE_TEST_SUITE_P(
    Lists, SampleListing,
    ::testing::Values(
        RunCase{"pretty_everything", {"--list"}, {}, 0, every_entry + "\n14 tests, 2 benchmarks\n"},
        RunCase{"terse_everything", {"--list", "-q"}, {}, 0, every_entry},
        RunCase{"pretty_filtered", {"--list", "bench_", "pass_simple"}, {}, 0,
                "bench_nothing: benchmark\nbench_sum_vector: benchmark\npass_simple: test\n\n"
                "1 test, 2 benchmarks\n"},
        RunCase{"pretty_only_ignored", {"--list", "--ignored"}, {}, 0,
                "ignore_plain: test\nignore_with_reason: test\n\n2 tests, 0 benchmarks\n"},
        RunCase{"pretty_one_test", {"--list", "--exact", "pass_simple"}, {}, 0, "pass_simple: test\n\n1 test, 0 benchmarks\n"},
        RunCase{"pretty_nothing_matches", {"--list", "nothing_matches"}, {}, 0, "0 tests, 0 benchmarks\n"},
        RunCase{"terse_nothing_matches", {"--list", "-q", "nothing_matches"}, {}, 0, ""},
        // Thread counts are not read for a listing.
        RunCase{"ignores_a_bad_thread_count", {"--list", "-q", "pass_"}, {{"TEST_THREADS", "two"}}, 0,
                "pass_prints: test\npass_simple: test\n"}),
    e2e::case_name);

}  // namespace
