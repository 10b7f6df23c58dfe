#pragma once
// What the pretty and the terse report share: their settings, the pieces of
// text both write, and writing a piece whole followed by a flush.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "harness/internal/report/report_formatter.hpp"
#include "harness/internal/report/report_sink.hpp"
#include "harness/internal/report/run_tally.hpp"
#include "harness/internal/model/time_limits.hpp"

namespace harness {

struct HumanReportSettings {
    // Width to which the names of entries run as benchmarks are padded.
    std::size_t name_width = 0;
    // Names of the entries run as benchmarks (--bench); only their name
    // lines are padded.
    std::set<std::string_view> benchmark_names;
    // Present: execution times are shown (pretty only).
    std::optional<TimeLimits> time_limits;
    bool use_colour = false;
    // Two or more test threads: a name line is written with its result.
    bool multithreaded = false;
};

// Every piece is passed on the moment it is written.
OutputResult put(ReportSink& sink, std::string_view text);
OutputResult put_coloured(ReportSink& sink, std::string_view word, Colour colour, bool use_colour);

// "test {} ... " or "test {} - {} ... " with the mode word; the name padded
// to name_width when the entry runs as a benchmark.
std::string test_name_line(const TestDescriptor& test, const HumanReportSettings& settings);
// "\nrunning {} test(s)[ (shuffle seed: {})]\n".
std::string run_start_text(std::size_t count, std::optional<std::uint64_t> shuffle_seed);
// "test {} has been running for over 60 seconds\n".
std::string running_long_text(const TestDescriptor& test);
// The titled section of a closing report: the captured outputs in arrival
// order, each with the harness's reason for a FailedWithMessage after it,
// then the names in byte order.
std::string results_section(std::string_view title, const std::vector<const TalliedResult*>& results);
// "\ntest result: ok. {} passed; ...; finished in {}\n\n".
OutputResult write_summary_line(ReportSink& sink, const RunTally& tally, bool use_colour);

// "{name}: {kind}\n".
std::string listing_line(const TestDescriptor& test, std::string_view kind_word);
// "1 test, 0 benchmarks\n", preceded by an empty line when anything was
// listed.
std::string listing_counts_text(const ListingCounts& counts);

}  // namespace harness
