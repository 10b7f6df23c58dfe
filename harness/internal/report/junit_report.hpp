#pragma once
// The JUnit XML document: the declaration at run start, the whole document
// on one line at run finish.

#include <memory>

#include "harness/internal/report/report_formatter.hpp"
#include "harness/internal/report/report_sink.hpp"

namespace harness {

std::unique_ptr<ReportFormatter> make_junit_report(ReportSink sink);

}  // namespace harness
