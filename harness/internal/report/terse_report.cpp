// The terse report: result characters with progress fractions.
#include "harness/internal/report/terse_report.hpp"

#include <utility>

#include "harness/internal/report/bench_summary_text.hpp"

namespace harness {

namespace {

// Result characters on a full line.
constexpr std::size_t line_length = 87;

// Keeps two counts while results come in: result_count_ is the numerator of the progress fraction
// and runs through the whole run, while column_ is the number of characters on the open line and
// goes back to 0 at each break made by progress or a failure.
class TerseReport : public ReportFormatter {
public:
    TerseReport(ReportSink sink, HumanReportSettings settings)
        : sink_(std::move(sink)), settings_(std::move(settings)) {}

    // No closing counts follow a terse listing, as discovery_finish keeps the base class's empty
    // version.
    OutputResult test_discovered(const TestDescriptor& test, std::string_view kind_word) override {
        return put(sink_, listing_line(test, kind_word));
    }

    OutputResult run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override {
        // Kept as the denominator of the progress fractions, and for run_finish to tell a run of a
        // single test.
        total_ = test_count;
        return put(sink_, run_start_text(test_count, shuffle_seed));
    }

    // Plain tests are never announced, as they show up as one character. A benchmark's name is
    // written now when single-threaded, and its result then completes the same line.
    OutputResult test_start(const TestDescriptor& test) override {
        if (settings_.multithreaded || !runs_as_benchmark(test)) return {};
        return put(sink_, test_name_line(test, settings_));
    }

    OutputResult running_long(const TestDescriptor& test) override { return put(sink_, running_long_text(test)); }

    OutputResult test_result(const FinishedTest& result, const RunTally&) override {
        const TestOutcome& outcome = result.outcome;
        if (outcome.is<TestOutcome::Ok>()) return short_result(".", Colour::Green);
        if (outcome.is<TestOutcome::Ignored>()) return short_result("i", Colour::Yellow);
        if (const auto* bench = outcome.get_if<TestOutcome::Bench>()) {
            // With several threads test_start wrote nothing, so the name is put directly before
            // the result to keep both on one line.
            if (settings_.multithreaded) {
                if (auto written = put(sink_, test_name_line(result.descriptor, settings_)); !written) return written;
            }
            if (auto written = put_coloured(sink_, "bench", Colour::Cyan, settings_.use_colour); !written) {
                return written;
            }
            return put(sink_, ": " + bench_summary_text(bench->summary) + "\n");
        }
        // Reached by Failed, FailedWithMessage and TimedOut, which all look the same here.
        return failure_line(result.descriptor);
    }

    platform::Result<bool> run_finish(const RunTally& tally) override {
        if (tally.show_output) {
            if (auto written = put(sink_, results_section("successes", tally.successes())); !written) {
                return platform::Unexpected{written.error()};
            }
        }
        // Time-outs are counted but not listed here; the section is written
        // even when they were the only failures.
        if (tally.failed != 0) {
            if (auto written = put(sink_, results_section("failures", tally.failures())); !written) {
                return platform::Unexpected{written.error()};
            }
        }
        if (auto written = write_summary_line(sink_, tally, settings_.use_colour); !written) {
            return platform::Unexpected{written.error()};
        }
        // The reason for ignoring a test is shown only when it was the sole test of the run;
        // otherwise the "i" is all the report says about it.
        if (const auto ignores = tally.ignores();
            total_ == 1 && ignores.size() == 1 && ignores.front()->descriptor.ignore_message) {
            const TestDescriptor& ignored = ignores.front()->descriptor;
            auto written = put(sink_, "test: " + std::string(ignored.name) +
                                          ", ignore_message: " + std::string(*ignored.ignore_message) + "\n\n");
            if (!written) return platform::Unexpected{written.error()};
        }
        return tally.failed == 0;
    }

private:
    bool runs_as_benchmark(const TestDescriptor& test) const { return settings_.benchmark_names.contains(test.name); }

    // Both counts are raised before the check, so the fraction includes the character just
    // written. In a run of 200 passing tests the 87th dot makes column_ 87, and 87 % 88 is 87, so
    // the line ends with " 87/200" and the next dot starts a new one at column 0.
    OutputResult short_result(std::string_view character, Colour colour) {
        if (auto written = put_coloured(sink_, character, colour, settings_.use_colour); !written) return written;
        ++result_count_;
        ++column_;
        if (column_ % (line_length + 1) == line_length) return progress();
        return {};
    }

    // " {}/{}" and a line break: closes the current line.
    OutputResult progress() {
        column_ = 0;
        return put(sink_, " " + std::to_string(result_count_) + "/" + std::to_string(total_) + "\n");
    }

    // A failure gets a line with its name, so an open line of characters is closed first. After
    // three passes in a run of ten, the output is "... 3/10", then the name with " --- FAILED"
    // below it.
    OutputResult failure_line(const TestDescriptor& test) {
        if (column_ != 0) {
            if (auto written = progress(); !written) return written;
        }
        // Raised after the open line is closed, so that line's fraction covers only the results
        // before this failure, while the next fraction includes it.
        ++result_count_;
        if (auto written = put(sink_, std::string(test.name) + " --- "); !written) return written;
        if (auto written = put_coloured(sink_, "FAILED", Colour::Red, settings_.use_colour); !written) return written;
        column_ = 0;
        return put(sink_, "\n");
    }

    ReportSink sink_;
    HumanReportSettings settings_;
    std::size_t result_count_ = 0;
    std::size_t column_ = 0;
    std::size_t total_ = 0;
};

}  // namespace

std::unique_ptr<ReportFormatter> make_terse_report(ReportSink sink, HumanReportSettings settings) {
    return std::make_unique<TerseReport>(std::move(sink), std::move(settings));
}

}  // namespace harness
