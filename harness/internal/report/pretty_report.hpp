#pragma once
// The pretty report, the default: one line per test with its result word,
// then the closing sections and the summary line.

#include <memory>

#include "harness/internal/report/human_report.hpp"
#include "harness/internal/report/report_formatter.hpp"
#include "harness/internal/report/report_sink.hpp"

namespace harness {

std::unique_ptr<ReportFormatter> make_pretty_report(ReportSink sink, HumanReportSettings settings);

}  // namespace harness
