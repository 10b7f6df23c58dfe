#pragma once
// A result's line in the deprecated log file.

#include <string>

#include "harness/internal/model/run_event.hpp"

namespace harness {

// "ok NAME", "failed: REASON NAME", "ignored NAME", a benchmark's summary,
// ... then " <0.012s>" when the test was timed; ends with a line break.
std::string result_log_line(const FinishedTest& result);

}  // namespace harness
