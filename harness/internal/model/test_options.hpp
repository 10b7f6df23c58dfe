#pragma once
// The parsed and validated command line. Built once before anything runs,
// read-only afterwards.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "harness/internal/model/time_limits.hpp"

namespace harness {

enum class IgnoredSelection {
    Exclude,  // ignored tests are reported as ignored and not run
    Include,  // ignored tests run like the others
    Only,     // only ignored tests are selected, and they run
};

enum class ColorChoice { Auto, Always, Never };

enum class ReportFormat { Pretty, Terse, Json, Junit };

struct TestOptions {
    bool list = false;
    std::vector<std::string> filters;  // the free arguments, in command-line order
    bool exact = false;
    std::vector<std::string> skip;  // in command-line order
    bool force_run_in_process = false;
    bool exclude_should_panic = false;
    IgnoredSelection ignored_selection = IgnoredSelection::Exclude;
    bool run_tests = true;
    bool run_benchmarks = false;
    std::optional<std::string> logfile;  // UTF-8, taken as given
    bool no_capture = false;
    ColorChoice color = ColorChoice::Auto;
    ReportFormat format = ReportFormat::Pretty;
    bool shuffle = false;
    std::optional<std::uint64_t> shuffle_seed;
    std::optional<std::uint64_t> test_threads;  // never 0
    std::optional<TimeLimits> time_limits;  // present: times are reported
    bool fail_fast = false;
    bool show_output = false;

    friend bool operator==(const TestOptions&, const TestOptions&) = default;
};

}  // namespace harness
