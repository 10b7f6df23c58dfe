// Choosing the report: format, colour, and whether the run is
// multithreaded.
#include "harness/internal/report/make_report.hpp"

#include <algorithm>
#include <utility>

#include "harness/internal/report/human_report.hpp"
#include "harness/internal/report/json_report.hpp"
#include "harness/internal/report/junit_report.hpp"
#include "harness/internal/report/pretty_report.hpp"
#include "harness/internal/report/terse_report.hpp"
#include "platform/terminal.hpp"

namespace harness {

// Lengths are bytes, not displayed characters. Plain tests are skipped, so a long test name does
// not widen the benchmark column: with benchmarks of 5 and 9 bytes and a test of 40, the result is
// 9.
std::size_t name_width(std::span<const RegisteredTest> table) {
    std::size_t width = 0;
    for (const RegisteredTest& test : table) {
        if (test.is_benchmark()) width = std::max(width, test.descriptor.name.size());
    }
    return width;
}

bool colour_is_on(const TestOptions& options, bool standard_output_is_terminal) {
    switch (options.color) {
    case ColorChoice::Always:
        return true;
    case ColorChoice::Never:
        return false;
    case ColorChoice::Auto:
        break;
    }
    // Only Auto gets here. With capture off, colour stays off even on a terminal.
    return !options.no_capture && standard_output_is_terminal;
}

std::unique_ptr<ReportFormatter> make_report(const TestOptions& options, std::uint64_t thread_count,
                                             std::size_t name_width, std::span<const RegisteredTest> table) {
    return make_report(options, thread_count, name_width, table, ReportSink::standard_output());
}

std::unique_ptr<ReportFormatter> make_report(const TestOptions& options, std::uint64_t thread_count,
                                             std::size_t name_width, std::span<const RegisteredTest> table,
                                             ReportSink sink) {
    // Decides when the human-readable reports print a name: with one thread it can go out before
    // the test runs, with two or more it waits for the result, since other tests may finish in
    // between. A count of 0 is treated like 1.
    const bool multithreaded = thread_count >= 2;
    switch (options.format) {
    case ReportFormat::Json:
        return make_json_report(std::move(sink));
    case ReportFormat::Junit:
        return make_junit_report(std::move(sink));
    case ReportFormat::Pretty:
    case ReportFormat::Terse:
        break;
    }
    HumanReportSettings settings;
    settings.name_width = name_width;
    // Without this option the set stays empty, and the terse report then takes no test for a
    // benchmark when it starts.
    if (options.run_benchmarks) {
        for (const RegisteredTest& test : table) {
            if (test.is_benchmark()) settings.benchmark_names.insert(test.descriptor.name);
        }
    }
    settings.use_colour = colour_is_on(options, platform::standard_output_is_terminal());
    settings.multithreaded = multithreaded;
    // Terse leaves before the time limits are set because its result output carries no times. The
    // settings are moved away here, so nothing after a terse return may rely on them.
    if (options.format == ReportFormat::Terse) return make_terse_report(std::move(sink), std::move(settings));
    settings.time_limits = options.time_limits;
    return make_pretty_report(std::move(sink), std::move(settings));
}

std::unique_ptr<ReportFormatter> make_listing_report(const TestOptions& options) {
    return make_listing_report(options, ReportSink::standard_output());
}

// Differs from a run's choice in one case: Junit is listed by the pretty report. Default settings
// are enough, as the listing operations of both human-readable reports pass only the entry, its
// kind or the counts to the text helpers.
std::unique_ptr<ReportFormatter> make_listing_report(const TestOptions& options, ReportSink sink) {
    switch (options.format) {
    case ReportFormat::Json:
        return make_json_report(std::move(sink));
    case ReportFormat::Terse:
        return make_terse_report(std::move(sink), HumanReportSettings{});
    case ReportFormat::Pretty:
    case ReportFormat::Junit:
        break;
    }
    return make_pretty_report(std::move(sink), HumanReportSettings{});
}

}  // namespace harness
