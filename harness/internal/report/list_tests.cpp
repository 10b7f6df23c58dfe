// --list: the selected entries through the listing operations of the
// chosen report, with a log file line for each.
#include <string>

#include "harness/internal/report/list_tests.hpp"
#include "harness/internal/report/log_file.hpp"
#include "harness/internal/report/make_report.hpp"
#include "harness/internal/select/selection.hpp"

namespace harness {

std::string_view kind_word(const RegisteredTest& test) {
    return test.is_benchmark() ? "benchmark" : "test";
}

platform::Result<void> list_tests(const TestOptions& options, std::span<const RegisteredTest> table) {
    std::unique_ptr<ReportFormatter> report = make_listing_report(options);
    // Stays empty without a log file option; otherwise it owns the file until the function
    // returns, on the error paths too.
    std::optional<LogFile> log;
    if (options.logfile) {
        auto created = LogFile::create(*options.logfile);
        if (!created) return platform::unexpected(created.error());
        log.emplace(std::move(created).value());
    }
    if (auto started = report->discovery_start(); !started) return started;
    ListingCounts counts;
    for (const RegisteredTest& test : select_tests(options, table)) {
        const std::string_view kind = kind_word(test);
        if (test.is_benchmark()) {
            ++counts.benchmarks;
        } else {
            ++counts.tests;
        }
        // Counted in addition to the test or benchmark count above, not instead of it.
        if (test.descriptor.ignore) ++counts.ignored;
        // The first failed write ends the listing at once, so discovery_finish and its counts are
        // then not written.
        if (auto written = report->test_discovered(test.descriptor, kind); !written) return written;
        if (log) {
            // The kind, a space and the name, such as "test a::b", logged only after the report
            // has accepted the entry.
            std::string line = std::string(kind) + " " + std::string(test.descriptor.name) + "\n";
            if (auto logged = log->write(line); !logged) return logged;
        }
    }
    return report->discovery_finish(counts);
}

}  // namespace harness
