// The JUnit XML document. Its totals open the document, so the whole
// document is written, on one line, at run finish, from the results and
// outputs that the tally kept.
#include "harness/internal/report/junit_report.hpp"

#include <chrono>
#include <utility>

#include "harness/internal/report/decimal_text.hpp"
#include "harness/internal/report/junit_names.hpp"
#include "harness/internal/report/run_tally.hpp"
#include "harness/internal/text/xml_text.hpp"

namespace harness {

namespace {

std::string attribute(std::string_view key, std::string_view value) {
    return std::string(key) + "=\"" + xml_attribute_escaped(value) + '"';
}

std::string seconds_text(std::chrono::nanoseconds duration) {
    return decimal_text(std::chrono::duration<double>(duration).count());
}

std::string system_out(std::string_view captured) {
    return "<system-out>" + xml_cdata(captured) + "</system-out>";
}

// The testcase element of one result; empty for an ignored test. Its
// output is what the tally kept, and a time-out's element holds none.
std::string testcase(const TalliedResult& result) {
    const JunitNames names = junit_names(result.descriptor);
    if (const auto* bench = result.outcome.get_if<TestOutcome::Bench>()) {
        return "<testcase " + attribute("classname", "benchmark::" + names.classname) + ' ' +
               attribute("name", names.name) + " time=\"" + decimal_text(bench->summary.sum_ns) + "\" />";
    }
    if (result.outcome.is<TestOutcome::Ignored>()) return {};

    const std::chrono::nanoseconds duration = result.exec_time.value_or(std::chrono::nanoseconds::zero());
    std::string out = "<testcase " + attribute("classname", names.classname) + ' ' + attribute("name", names.name) +
                      " time=\"" + seconds_text(duration) + '"';
    if (result.outcome.is<TestOutcome::Ok>()) {
        if (result.captured.empty()) return out + "/>";
        return out + '>' + system_out(result.captured) + "</testcase>";
    }
    if (result.outcome.is<TestOutcome::TimedOut>()) {
        return out + "><failure type=\"timeout\"/></testcase>";
    }
    out += '>';
    if (const auto* failed = result.outcome.get_if<TestOutcome::FailedWithMessage>()) {
        out += "<failure " + attribute("message", failed->message) + " type=\"assert\"/>";
    } else {
        out += "<failure type=\"assert\"/>";
    }
    if (!result.captured.empty()) out += system_out(result.captured);
    return out + "</testcase>";
}

// A listing in this format is written in the pretty form, and results
// are read from the tally at run finish: the other operations write
// nothing.
class JunitReport final : public ReportFormatter {
public:
    explicit JunitReport(ReportSink sink) : sink_(std::move(sink)) {}

    // The declaration has no line break of its own: it is passed on at once,
    // so that a run that stops early still leaves it behind.
    OutputResult run_start(std::size_t, std::optional<std::uint64_t>) override {
        if (auto written = sink_.write(R"(<?xml version="1.0" encoding="UTF-8"?>)"); !written) return written;
        return sink_.flush();
    }

    // Element by element: the sink holds them until the document's one line
    // break and passes them on in one piece, and the outputs, which the
    // tally still holds, are not also gathered in a document here.
    platform::Result<bool> run_finish(const RunTally& tally) override {
        const std::string opening =
            "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" +
            std::to_string(tally.failed) + "\" tests=\"" + std::to_string(tally.total) + "\" skipped=\"" +
            std::to_string(tally.ignored) + "\" >";
        if (auto written = sink_.write(opening); !written) return platform::Unexpected{written.error()};
        for (const TalliedResult& result : tally.results) {
            if (auto written = sink_.write(testcase(result)); !written) return platform::Unexpected{written.error()};
        }
        auto written = sink_.write("<system-out/><system-err/></testsuite></testsuites>\n");
        if (!written) return platform::Unexpected{written.error()};
        return tally.failed == 0;
    }

private:
    ReportSink sink_;
};

}  // namespace

std::unique_ptr<ReportFormatter> make_junit_report(ReportSink sink) {
    return std::make_unique<JunitReport>(std::move(sink));
}

}  // namespace harness
