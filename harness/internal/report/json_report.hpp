#pragma once
// JSON event lines: one JSON object per line for every event of a run or a
// listing, written as it happens.

#include <memory>

#include "harness/internal/report/report_formatter.hpp"
#include "harness/internal/report/report_sink.hpp"

namespace harness {

std::unique_ptr<ReportFormatter> make_json_report(ReportSink sink);

}  // namespace harness
