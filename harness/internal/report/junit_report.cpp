// The JUnit XML document. Its totals open the document, so results are
// collected and the whole document is written, on one line, at run finish.
#include "harness/internal/report/junit_report.hpp"

#include <chrono>
#include <utility>
#include <vector>

#include "harness/internal/report/decimal_text.hpp"
#include "harness/internal/report/junit_names.hpp"
#include "harness/internal/report/run_tally.hpp"
#include "harness/internal/text/xml_text.hpp"

namespace harness {

namespace {

struct JunitEntry {
    TestDescriptor descriptor;
    TestOutcome outcome;
    std::chrono::nanoseconds duration;
    std::string captured;  // only what the element shows
};

std::string attribute(std::string_view key, std::string_view value) {
    return std::string(key) + "=\"" + xml_attribute_escaped(value) + '"';
}

std::string seconds_text(std::chrono::nanoseconds duration) {
    return decimal_text(std::chrono::duration<double>(duration).count());
}

std::string system_out(std::string_view captured) {
    return "<system-out>" + xml_cdata(captured) + "</system-out>";
}

// Whether a testcase element holds the test's output: a failure's always
// (a time-out's never), a passing test's with --show-output.
bool shows_output(const TestOutcome& outcome, bool show_output) {
    if (outcome.is<TestOutcome::Ok>()) return show_output;
    return outcome.is<TestOutcome::Failed>() || outcome.is<TestOutcome::FailedWithMessage>();
}

// The testcase element of one entry; empty for an ignored test.
std::string testcase(const JunitEntry& entry) {
    const JunitNames names = junit_names(entry.descriptor);
    if (const auto* bench = entry.outcome.get_if<TestOutcome::Bench>()) {
        return "<testcase " + attribute("classname", "benchmark::" + names.classname) + ' ' +
               attribute("name", names.name) + " time=\"" + decimal_text(bench->summary.sum_ns) + "\" />";
    }
    if (entry.outcome.is<TestOutcome::Ignored>()) return {};

    std::string out = "<testcase " + attribute("classname", names.classname) + ' ' + attribute("name", names.name) +
                      " time=\"" + seconds_text(entry.duration) + '"';
    if (entry.outcome.is<TestOutcome::Ok>()) {
        if (entry.captured.empty()) return out + "/>";
        return out + '>' + system_out(entry.captured) + "</testcase>";
    }
    if (entry.outcome.is<TestOutcome::TimedOut>()) {
        return out + "><failure type=\"timeout\"/></testcase>";
    }
    out += '>';
    if (const auto* failed = entry.outcome.get_if<TestOutcome::FailedWithMessage>()) {
        out += "<failure " + attribute("message", failed->message) + " type=\"assert\"/>";
    } else {
        out += "<failure type=\"assert\"/>";
    }
    if (!entry.captured.empty()) out += system_out(entry.captured);
    return out + "</testcase>";
}

// A listing in this format is written in the pretty form: the listing
// operations, like test start and the long-running notice, write nothing.
class JunitReport final : public ReportFormatter {
public:
    explicit JunitReport(ReportSink sink) : sink_(std::move(sink)) {}

    // The declaration has no line break of its own: it is passed on at once,
    // so that a run that stops early still leaves it behind.
    OutputResult run_start(std::size_t, std::optional<std::uint64_t>) override {
        entries_.clear();
        if (auto written = sink_.write(R"(<?xml version="1.0" encoding="UTF-8"?>)"); !written) return written;
        return sink_.flush();
    }

    OutputResult test_result(FinishedTest& result, const RunTally& tally) override {
        std::string captured;
        if (shows_output(result.outcome, tally.show_output)) captured = std::exchange(result.captured, {});
        entries_.push_back({result.descriptor, result.outcome,
                            result.exec_time.value_or(std::chrono::nanoseconds::zero()), std::move(captured)});
        return {};
    }

    platform::Result<bool> run_finish(const RunTally& tally) override {
        std::string document = "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" +
                               std::to_string(tally.failed) + "\" tests=\"" + std::to_string(tally.total) +
                               "\" skipped=\"" + std::to_string(tally.ignored) + "\" >";
        for (const JunitEntry& entry : std::exchange(entries_, {})) document += testcase(entry);
        document += "<system-out/><system-err/></testsuite></testsuites>\n";
        if (auto written = sink_.write(document); !written) return platform::Unexpected{written.error()};
        return tally.failed == 0;
    }

private:
    ReportSink sink_;
    std::vector<JunitEntry> entries_;
};

}  // namespace

std::unique_ptr<ReportFormatter> make_junit_report(ReportSink sink) {
    return std::make_unique<JunitReport>(std::move(sink));
}

}  // namespace harness
