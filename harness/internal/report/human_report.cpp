// Text pieces shared by the pretty and the terse report.
#include "harness/internal/report/human_report.hpp"

#include <algorithm>
#include <chrono>

#include "harness/internal/report/time_text.hpp"
#include "harness/internal/text/utf8_repair.hpp"

namespace harness {

namespace {

// The order of the checks decides when several flags are set: an ignored test gets no mode word
// whatever else it is marked with, and "should panic" wins over the compile modes.
std::string_view mode_word(const TestDescriptor& test) {
    if (test.ignore) return {};
    if (test.should_panic.expects_failure()) return "should panic";
    if (test.compile_fail) return "compile fail";
    if (test.no_run) return "compile";
    return {};
}

// "1 test", "0 tests", "2 benchmarks".
std::string counted(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace

// A failed write returns its error at once and skips the flush, so the caller sees the first
// error.
OutputResult put(ReportSink& sink, std::string_view text) {
    if (auto written = sink.write(text); !written) return written;
    return sink.flush();
}

OutputResult put_coloured(ReportSink& sink, std::string_view word, Colour colour, bool use_colour) {
    if (auto written = sink.write_coloured(word, colour, use_colour); !written) return written;
    return sink.flush();
}

// Made in one piece of memory: a long run writes one for every test.
std::string test_name_line(const TestDescriptor& test, const HumanReportSettings& settings) {
    std::size_t padding = 0;
    // The size check also guards the subtraction below, which is unsigned and would wrap for a
    // name longer than name_width. Widths are counted in bytes, not in displayed characters.
    if (test.name.size() < settings.name_width && settings.benchmark_names.contains(test.name)) {
        padding = settings.name_width - test.name.size();
    }
    const std::string_view mode = mode_word(test);
    std::string line;
    // The fixed numbers are the lengths of the literals: 5 for "test ", 3 for " - " and 5 for "
    // ... ". A test "abc" marked should panic needs 5 + 3 + 0 + 15 + 5 = 28 bytes. A change to one
    // of those texts should change its number here, or the line may be allocated twice.
    line.reserve(5 + test.name.size() + padding + (mode.empty() ? 0 : 3 + mode.size()) + 5);
    line.append("test ").append(test.name).append(padding, ' ');
    if (!mode.empty()) line.append(" - ").append(mode);
    line.append(" ... ");
    return line;
}

std::string run_start_text(std::size_t count, std::optional<std::uint64_t> shuffle_seed) {
    std::string text = "\nrunning " + counted(count, "test");
    if (shuffle_seed) text += " (shuffle seed: " + std::to_string(*shuffle_seed) + ")";
    return text + "\n";
}

std::string running_long_text(const TestDescriptor& test) {
    return "test " + std::string(test.name) + " has been running for over " +
           std::to_string(long_running_notice.count()) + " seconds\n";
}

// The results are pointers that are dereferenced unchecked, so none may be null. Outputs keep the
// order of the vector; only the separate list of names is sorted.
std::string results_section(std::string_view title, const std::vector<const TalliedResult*>& results) {
    const std::string heading = "\n" + std::string(title) + ":\n";
    std::string outputs;
    for (const TalliedResult* result : results) {
        const auto* failed = result->outcome.get_if<TestOutcome::FailedWithMessage>();
        // A result with neither output nor a reason gets no block here but still appears in the
        // list of names below.
        if (result->captured.empty() && !failed) continue;
        outputs += "---- " + std::string(result->descriptor.name) + " stdout ----\n";
        outputs += repair_utf8(result->captured);
        // The reason ends the output, with no line break of its own.
        if (failed) outputs += repair_utf8("note: " + failed->message);
        outputs += "\n";
    }
    std::string text = heading;
    if (!outputs.empty()) text += "\n" + outputs;
    // The heading is written a second time to open the list of names, so with no outputs at all
    // the two headings follow each other directly.
    text += heading;
    // The views refer to names held by the descriptors, so sorting them moves no text and leaves
    // the results untouched.
    std::vector<std::string_view> names;
    for (const TalliedResult* result : results) names.push_back(result->descriptor.name);
    std::sort(names.begin(), names.end());
    for (std::string_view name : names) text += "    " + std::string(name) + "\n";
    return text;
}

// Written in three pieces because only the result word is coloured; the first piece that fails
// ends the line and its error is returned.
OutputResult write_summary_line(ReportSink& sink, const RunTally& tally, bool use_colour) {
    if (auto written = put(sink, "\ntest result: "); !written) return written;
    // Only the failed count decides the word, so a run in which nothing ran or everything was
    // ignored still reads "ok".
    bool passed = tally.failed == 0;
    if (auto written = put_coloured(sink, passed ? "ok" : "FAILED", passed ? Colour::Green : Colour::Red, use_colour);
        !written) {
        return written;
    }
    std::string text = ". " + std::to_string(tally.passed) + " passed; " + std::to_string(tally.failed) +
                       " failed; " + std::to_string(tally.ignored) + " ignored; " + std::to_string(tally.measured) +
                       " measured; " + std::to_string(tally.filtered_out) + " filtered out";
    if (tally.suite_time) text += "; finished in " + seconds_two_decimals(*tally.suite_time);
    return put(sink, text + "\n\n");
}

std::string listing_line(const TestDescriptor& test, std::string_view kind_word) {
    return std::string(test.name) + ": " + std::string(kind_word) + "\n";
}

std::string listing_counts_text(const ListingCounts& counts) {
    // One test and no benchmarks give a blank line and then "1 test, 0 benchmarks"; with both
    // counts at zero the blank line is left out.
    std::string text = counts.tests + counts.benchmarks > 0 ? "\n" : "";
    return text + counted(counts.tests, "test") + ", " + counted(counts.benchmarks, "benchmark") + "\n";
}

}  // namespace harness
