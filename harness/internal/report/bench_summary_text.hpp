#pragma once
// A benchmark's measurement as the reports and the log file write it.

#include <string>

#include "harness/internal/model/outcome.hpp"

namespace harness {

// "1,234,567.50": groups of thousands, each followed by ","; the part below
// 1000 with two decimals, zero-padded to "007.50" after a group.
std::string grouped_nanoseconds(double nanoseconds);

// The median right-aligned in 14 characters, " ns/iter (+/- ", the spread,
// ")", and " = {} MB/s" when a throughput was measured.
std::string bench_summary_text(const BenchSummary& summary);

}  // namespace harness
