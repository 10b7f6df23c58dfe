// The JUnit XML document. Its totals open the document, so the whole
// document is written, on one line, at run finish, from the results and
// outputs that the tally kept. A process that ends in the middle of the
// run gets the document of what was run so far instead (run_end.hpp).
#include "harness/internal/report/junit_report.hpp"

#include <atomic>
#include <charconv>
#include <chrono>
#include <utility>

#include "harness/internal/report/decimal_text.hpp"
#include "harness/internal/report/junit_names.hpp"
#include "harness/internal/report/run_tally.hpp"
#include "harness/internal/text/xml_text.hpp"

namespace harness {

namespace {

// Everything below writes its pieces to write(std::string_view), with
// nothing allocated: run finish gathers them, the end of a process writes
// them out as they come.
template <class Write>
void write_attribute(std::string_view key, std::string_view value, Write& write) {
    write(key);
    write("=\"");
    write_xml_attribute_escaped(value, write);
    write("\"");
}

template <class Write>
void write_count(std::size_t count, Write& write) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

template <class Write>
void write_system_out(std::string_view captured, Write& write) {
    write("<system-out>");
    write_xml_cdata(captured, write);
    write("</system-out>");
}

template <class Write>
void write_opening(std::size_t errors, std::size_t failures, std::size_t tests, std::size_t skipped, Write& write) {
    write("<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"");
    write_count(errors, write);
    write("\" failures=\"");
    write_count(failures, write);
    write("\" tests=\"");
    write_count(tests, write);
    write("\" skipped=\"");
    write_count(skipped, write);
    write("\" >");
}

// "<testcase classname=... name=... time=..." with the duration in
// seconds, or the benchmark's sum in nanoseconds.
template <class Write>
void write_testcase_start(std::string_view classname, std::string_view name, double time, Write& write) {
    DecimalRoom room;
    write("<testcase ");
    write_attribute("classname", classname, write);
    write(" ");
    write_attribute("name", name, write);
    write(" time=\"");
    write(decimal_text(room, time));
    write("\"");
}

// The testcase element of one result; nothing for an ignored test. Its
// output is what the tally kept, and a time-out's element holds none.
template <class Write>
void write_testcase(const TalliedResult& result, Write& write) {
    const JunitNameViews names = junit_name_views(result.descriptor);
    if (const auto* bench = result.outcome.get_if<TestOutcome::Bench>()) {
        write("<testcase classname=\"");
        write("benchmark::");
        write_xml_attribute_escaped(names.classname, write);
        write("\" ");
        write_attribute("name", names.name, write);
        write(" time=\"");
        DecimalRoom room;
        write(decimal_text(room, bench->summary.sum_ns));
        write("\" />");
        return;
    }
    if (result.outcome.is<TestOutcome::Ignored>()) return;

    const std::chrono::nanoseconds duration = result.exec_time.value_or(std::chrono::nanoseconds::zero());
    write_testcase_start(names.classname, names.name, std::chrono::duration<double>(duration).count(), write);
    if (result.outcome.is<TestOutcome::Ok>()) {
        if (result.captured.empty()) {
            write("/>");
            return;
        }
        write(">");
        write_system_out(result.captured, write);
        write("</testcase>");
        return;
    }
    if (result.outcome.is<TestOutcome::TimedOut>()) {
        write("><failure type=\"timeout\"/></testcase>");
        return;
    }
    write(">");
    if (const auto* failed = result.outcome.get_if<TestOutcome::FailedWithMessage>()) {
        write("<failure ");
        write_attribute("message", failed->message, write);
        write(" type=\"assert\"/>");
    } else {
        write("<failure type=\"assert\"/>");
    }
    if (!result.captured.empty()) write_system_out(result.captured, write);
    write("</testcase>");
}

// A test that was running when the process ended: an error, whose type is
// the kind of end and whose message is the end's, with its output so far.
template <class Write>
void write_ended_testcase(const RunEnd& end, const RunningAtEnd& running, Write& write) {
    const JunitNameViews names = junit_name_views(*running.test);
    write_testcase_start(names.classname, names.name, 0, write);
    write("><error message=\"");
    for (std::string_view piece : end.message) write_xml_attribute_escaped(piece, write);
    write("\" type=\"");
    write_xml_attribute_escaped(end.kind, write);
    write("\"/>");
    if (running.buffer != nullptr) {
        // Left out when a thread of the test holds the buffer: only a
        // try-lock is allowed here.
        (void)running.buffer->try_read([&](std::string_view captured) {
            if (!captured.empty()) write_system_out(captured, write);
        });
    }
    write("</testcase>");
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
        // From here on this document is the one: the end of a process
        // writes no second one after it.
        finishing_.store(true);
        std::string piece;
        auto gather = [&](std::string_view bytes) { piece += bytes; };
        auto pass_on = [&]() -> OutputResult { return sink_.write(std::exchange(piece, std::string())); };
        write_opening(0, tally.failed, tally.total, tally.ignored, gather);
        if (auto written = pass_on(); !written) return platform::Unexpected{written.error()};
        for (const TalliedResult& result : tally.results) {
            write_testcase(result, gather);
            if (auto written = pass_on(); !written) return platform::Unexpected{written.error()};
        }
        auto written = sink_.write("<system-out/><system-err/></testsuite></testsuites>\n");
        if (!written) return platform::Unexpected{written.error()};
        return tally.failed == 0;
    }

    // The declaration is out: the rest of the document, with what the
    // tally holds so far and the running tests as errors. Its counts are
    // those of what it holds: tests are the results so far and the running
    // tests, errors the running tests.
    void write_run_end(const RunEnd& end, const PublishedTally& tally, std::span<const RunningAtEnd> running,
                       EndOutput& out) const noexcept override {
        if (finishing_.load()) return;
        const std::span<const TalliedResult> results = tally.results();
        std::size_t failed = 0;
        std::size_t ignored = 0;
        for (const TalliedResult& result : results) {
            if (result.outcome.is_failure()) ++failed;
            if (result.outcome.is<TestOutcome::Ignored>()) ++ignored;
        }
        write_opening(running.size(), failed, results.size() + running.size(), ignored, out);
        for (const TalliedResult& result : results) write_testcase(result, out);
        for (const RunningAtEnd& test : running) write_ended_testcase(end, test, out);
        out("<system-out/><system-err>");
        for (std::string_view piece : end.message) write_xml_attribute_escaped(piece, out);
        out("</system-err></testsuite></testsuites>\n");
        out.flush();
    }

private:
    ReportSink sink_;
    std::atomic<bool> finishing_{false};
};

}  // namespace

std::unique_ptr<ReportFormatter> make_junit_report(ReportSink sink) {
    return std::make_unique<JunitReport>(std::move(sink));
}

}  // namespace harness
