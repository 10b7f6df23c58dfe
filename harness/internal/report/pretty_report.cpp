// The pretty report: a name line and a coloured result word per test.
#include "harness/internal/report/pretty_report.hpp"

#include <utility>

#include "harness/internal/report/bench_summary_text.hpp"
#include "harness/internal/report/time_text.hpp"

namespace harness {

namespace {

class PrettyReport : public ReportFormatter {
public:
    PrettyReport(ReportSink sink, HumanReportSettings settings)
        : sink_(std::move(sink)), settings_(std::move(settings)) {}

    OutputResult test_discovered(const TestDescriptor& test, std::string_view kind_word) override {
        return put(sink_, listing_line(test, kind_word));
    }

    OutputResult discovery_finish(const ListingCounts& counts) override {
        return put(sink_, listing_counts_text(counts));
    }

    OutputResult run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override {
        return put(sink_, run_start_text(test_count, shuffle_seed));
    }

    // Single-threaded, the name goes out now and the word when the test ends.
    OutputResult test_start(const TestDescriptor& test) override {
        if (settings_.multithreaded) return {};
        return put(sink_, test_name_line(test, settings_));
    }

    OutputResult running_long(const TestDescriptor& test) override { return put(sink_, running_long_text(test)); }

    // The pieces of a result line reach the output together at its line
    // break, in one write where colours are escape bytes: a line of its own
    // for each test is the report's main cost in a long run, and a test's
    // own output (capture off) can then not split the line. A console still
    // gets the text before each colour change first (the sink sees to it).
    OutputResult test_result(const FinishedTest& result, const RunTally&) override {
        if (settings_.multithreaded) {
            if (auto written = sink_.write(test_name_line(result.descriptor, settings_)); !written) return written;
        }
        if (auto written = write_result_word(result); !written) return written;
        if (auto written = write_time(result); !written) return written;
        return put(sink_, "\n");
    }

    platform::Result<bool> run_finish(const RunTally& tally) override {
        if (tally.show_output) {
            if (auto written = put(sink_, results_section("successes", tally.successes())); !written) {
                return platform::Unexpected{written.error()};
            }
        }
        if (tally.failed != 0) {
            if (const auto failures = tally.failures(); !failures.empty()) {
                if (auto written = put(sink_, results_section("failures", failures)); !written) {
                    return platform::Unexpected{written.error()};
                }
            }
            if (const auto time_failures = tally.time_failures(); !time_failures.empty()) {
                auto written = put(sink_, results_section("failures (time limit exceeded)", time_failures));
                if (!written) return platform::Unexpected{written.error()};
            }
        }
        if (auto written = write_summary_line(sink_, tally, settings_.use_colour); !written) {
            return platform::Unexpected{written.error()};
        }
        return tally.failed == 0;
    }

private:
    // Held until the line break, like the rest of a result line.
    OutputResult word(std::string_view text, Colour colour) {
        return sink_.write_coloured(text, colour, settings_.use_colour);
    }

    OutputResult write_result_word(const FinishedTest& result) {
        const TestOutcome& outcome = result.outcome;
        if (outcome.is<TestOutcome::Ok>()) return word("ok", Colour::Green);
        if (outcome.is<TestOutcome::TimedOut>()) return word("FAILED (time limit exceeded)", Colour::Red);
        if (outcome.is<TestOutcome::Ignored>()) {
            const auto& message = result.descriptor.ignore_message;
            return word(message ? "ignored, " + std::string(*message) : std::string("ignored"), Colour::Yellow);
        }
        if (const auto* bench = outcome.get_if<TestOutcome::Bench>()) {
            if (auto written = word("bench", Colour::Cyan); !written) return written;
            return sink_.write(": " + bench_summary_text(bench->summary));
        }
        return word("FAILED", Colour::Red);
    }

    // " <0.012s>", red at the critical threshold, yellow at the warn one.
    OutputResult write_time(const FinishedTest& result) {
        if (!settings_.time_limits || !result.exec_time) return {};
        const TimeLimits& limits = *settings_.time_limits;
        std::string suffix = " <" + seconds_three_decimals(*result.exec_time) + ">";
        if (reaches_critical(limits, result.descriptor, *result.exec_time)) return word(suffix, Colour::Red);
        if (reaches_warn(limits, result.descriptor, *result.exec_time)) return word(suffix, Colour::Yellow);
        return sink_.write(suffix);
    }

    ReportSink sink_;
    HumanReportSettings settings_;
};

}  // namespace

std::unique_ptr<ReportFormatter> make_pretty_report(ReportSink sink, HumanReportSettings settings) {
    return std::make_unique<PrettyReport>(std::move(sink), std::move(settings));
}

}  // namespace harness
