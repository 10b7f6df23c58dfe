#pragma once
// What the sample suite (tests/suites/sample) prints, piece by piece, after
// mask_run_figures. Failure reports point into the suite's sources, at the
// positions the compiler recorded for its checks.

#include <string>
#include <string_view>

namespace e2e::sample {

// The sample suite executable, as this build names it.
inline const std::string program = SAMPLE_SUITE_PATH;

inline constexpr int test_count = 16;

// The line a process writes after its first failure report only.
inline constexpr std::string_view backtrace_note =
    "note: run with `BACKTRACE=1` environment variable to display a backtrace\n";

// A failure report as the captured output holds it; `first` when it is the
// process's first (which carries the backtrace note).
std::string failure_report(std::string_view test, std::string_view file_and_position, std::string_view message,
                           bool first);

// The output blocks of the failing tests in a results section.
std::string fail_assert_eq_block(bool first);
std::string fail_returns_status_block();
std::string panic_expected_text_differs_block(bool first);
std::string panic_missing_block();
std::string slow_fails_block(bool first);

// "\ntest result: ...; finished in X.XXs\n\n" with the counts.
std::string summary(bool ok, int passed, int failed, int ignored, int measured, int filtered_out);

}  // namespace e2e::sample
