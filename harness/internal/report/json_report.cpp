// JSON event lines: each event is one whole line, written in one go. A
// process that ends in the middle of the run gets the lines of its end
// instead of the suite's last (run_end.hpp).
#include "harness/internal/report/json_report.hpp"

#include <atomic>
#include <charconv>
#include <utility>

#include "harness/internal/report/json_line.hpp"
#include "harness/internal/report/run_tally.hpp"
#include "harness/internal/text/json_string.hpp"

namespace harness {

namespace {

// Run events go out through sink_, while write_run_end writes to the EndOutput it is handed and
// touches neither sink_ nor JsonLine. finishing_ is the one member the two paths share, and it
// decides which of them writes the closing suite line.
class JsonReport final : public ReportFormatter {
public:
    explicit JsonReport(ReportSink sink) : sink_(std::move(sink)) {}

    OutputResult discovery_start() override {
        return write(JsonLine().text("type", "suite").text("event", "discovery"));
    }

    OutputResult test_discovered(const TestDescriptor& test, std::string_view kind_word) override {
        return write(JsonLine()
                         .text("type", kind_word)
                         .text("event", "discovered")
                         .text("name", test.name)
                         .flag("ignore", test.ignore)
                         .text("ignore_message", test.ignore_message.value_or(""))
                         .text("source_path", test.source_path)
                         .whole("start_line", test.start_line)
                         .whole("start_col", test.start_col)
                         .whole("end_line", test.end_line)
                         .whole("end_col", test.end_col));
    }

    OutputResult discovery_finish(const ListingCounts& counts) override {
        return write(JsonLine()
                         .text("type", "suite")
                         .text("event", "completed")
                         .whole("tests", counts.tests)
                         .whole("benchmarks", counts.benchmarks)
                         .whole("total", counts.tests + counts.benchmarks)
                         .whole("ignored", counts.ignored));
    }

    OutputResult run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override {
        JsonLine line;
        line.text("type", "suite").text("event", "started").whole("test_count", test_count);
        if (shuffle_seed) line.whole("shuffle_seed", *shuffle_seed);
        return write(line);
    }

    OutputResult test_start(const TestDescriptor& test) override {
        return write(JsonLine().text("type", "test").text("event", "started").text("name", test.name));
    }

    OutputResult running_long(const TestDescriptor& test) override {
        return write(JsonLine().text("type", "test").text("event", "timeout").text("name", test.name));
    }

    // Keeps nothing for run finish: a result's output, when shown, goes out
    // in its line now.
    OutputResult test_result(const FinishedTest& result, const RunTally& tally) override {
        // A benchmark's line is complete within this branch: it has no event member, and its
        // execution time and captured output are not reported.
        if (const auto* bench = result.outcome.get_if<TestOutcome::Bench>()) {
            JsonLine line;
            line.text("type", "bench")
                .text("name", result.descriptor.name)
                .decimal("median", bench->summary.median_ns)
                .decimal("deviation", bench->summary.deviation_ns);
            // A throughput of zero leaves the member out instead of reporting 0.
            if (bench->summary.mb_per_s != 0) line.whole("mib_per_second", bench->summary.mb_per_s);
            return write(line);
        }
        JsonLine line;
        line.text("type", "test").text("name", result.descriptor.name).text("event", event_word(result.outcome));
        if (result.exec_time) line.seconds("exec_time", *result.exec_time);
        // The captured bytes are only read here; on_run_event moves the result into the tally
        // after this call returns.
        if (!result.captured.empty() && tally.shows_output(result.outcome)) line.text("stdout", result.captured);
        // At most one of these branches applies. A failure without a message gets neither member,
        // and an ignored test gets one only when it carries an ignore message.
        if (const auto* failed = result.outcome.get_if<TestOutcome::FailedWithMessage>()) {
            line.text("message", failed->message);
        } else if (result.outcome.is<TestOutcome::TimedOut>()) {
            line.text("reason", "time limit exceeded");
        } else if (result.outcome.is<TestOutcome::Ignored>() && result.descriptor.ignore_message) {
            line.text("message", *result.descriptor.ignore_message);
        }
        return write(line);
    }

    platform::Result<bool> run_finish(const RunTally& tally) override {
        // From here on this line is the last: the end of a process writes
        // none after it.
        finishing_.store(true);
        // Only failures decide the outcome, so a run with no tests, or with ignored ones only,
        // counts as passed.
        const bool passed = tally.failed == 0;
        JsonLine line;
        line.text("type", "suite")
            .text("event", passed ? "ok" : "failed")
            .whole("passed", tally.passed)
            .whole("failed", tally.failed)
            .whole("ignored", tally.ignored)
            .whole("measured", tally.measured)
            .whole("filtered_out", tally.filtered_out);
        if (tally.suite_time) line.seconds("exec_time", *tally.suite_time);
        // An output error is returned as an error, apart from the value false, which means that
        // the line was written but tests failed.
        if (auto written = write(line); !written) return platform::Unexpected{written.error()};
        return passed;
    }

    // A failed result for each running test, then the suite's line with
    // the counts so far (the running tests among the failed) and the end's
    // message; written as JsonLine writes its members.
    void write_run_end(const RunEnd& end, const PublishedTally& tally, std::span<const RunningAtEnd> running,
                       EndOutput& out) const noexcept override {
        if (finishing_.load()) return;
        // All pieces of the end's message form one JSON string, so the quotes stand outside the
        // loop and each piece is escaped on its own. The member has no comma after it and must
        // therefore come last in a line, while the members before it each end in a comma and a
        // space.
        auto message = [&] {
            out("\"message\": \"");
            for (std::string_view piece : end.message) write_json_text_escaped(piece, out);
            out("\"");
        };
        for (const RunningAtEnd& test : running) {
            out("{ \"type\": \"test\", \"name\": \"");
            write_json_text_escaped(test.test->name, out);
            out("\", \"event\": \"failed\", ");
            if (test.buffer != nullptr) {
                // Left out when a thread of the test holds the buffer: only
                // a try-lock is allowed here.
                (void)test.buffer->try_read([&](std::string_view captured) {
                    // Returning before the key is written leaves the whole member out, comma
                    // included, so the line stays valid JSON when nothing was captured.
                    if (captured.empty()) return;
                    out("\"stdout\": \"");
                    write_json_text_escaped(captured, out);
                    out("\", ");
                });
            }
            message();
            out(" }\n");
        }
        std::size_t passed = 0;
        // Running tests have no tallied result yet, so the count starts with them. With 2 tests
        // running and results of 3 ok, 1 ignored and 1 timed out, the line says passed 3, failed
        // 3, ignored 1, measured 0.
        std::size_t failed = running.size();
        std::size_t ignored = 0;
        std::size_t measured = 0;
        for (const TalliedResult& result : tally.results()) {
            if (result.outcome.is<TestOutcome::Ok>()) ++passed;
            else if (result.outcome.is<TestOutcome::Ignored>()) ++ignored;
            else if (result.outcome.is<TestOutcome::Bench>()) ++measured;
            else ++failed;
        }
        auto whole = [&](std::string_view key, std::size_t value) {
            // A 64-bit count has at most 20 digits, so the conversion always fits and its error
            // code needs no check. to_chars adds no terminating zero, which is why the length is
            // taken from the end pointer.
            char digits[24];
            const auto digits_end = std::to_chars(digits, digits + sizeof digits, value).ptr;
            out("\"");
            out(key);
            out("\": ");
            out(std::string_view(digits, static_cast<std::size_t>(digits_end - digits)));
            // The trailing comma is valid only because another count or the message follows each
            // call.
            out(", ");
        };
        out("{ \"type\": \"suite\", \"event\": \"failed\", ");
        whole("passed", passed);
        whole("failed", failed);
        whole("ignored", ignored);
        whole("measured", measured);
        whole("filtered_out", tally.filtered_out());
        message();
        out(" }\n");
        out.flush();
    }

private:
    // Time-outs and both kinds of failure share one word; test_result tells them apart by the
    // reason and message members. A benchmark would also read as failed here, but test_result
    // returns before asking for its word.
    static std::string_view event_word(const TestOutcome& outcome) {
        if (outcome.is<TestOutcome::Ok>()) return "ok";
        if (outcome.is<TestOutcome::Ignored>()) return "ignored";
        return "failed";
    }

    // finish() supplies the closing brace and the line break, so each event reaches the sink as
    // one complete line in a single call.
    OutputResult write(const JsonLine& line) { return sink_.write(line.finish()); }

    ReportSink sink_;
    // Set by run_finish and never cleared, even when its write fails, so one report object serves
    // one run.
    std::atomic<bool> finishing_{false};
};

}  // namespace

std::unique_ptr<ReportFormatter> make_json_report(ReportSink sink) {
    return std::make_unique<JsonReport>(std::move(sink));
}

}  // namespace harness
