/*
 * Runs a report in memory, so that tests can compare its output byte for byte. DrivenRun builds a
 * report with make_report over a memory sink and passes hand-made events through on_run_event,
 * which updates the tally and the report together. What is written lands in an Output shared
 * between the test and the sink, both as one text and as separate pieces. A run is driven in the
 * order start, test for each result, then finish. Colour is off unless a test turns it on and
 * supplies a fake terminal.
 */
#pragma once
// What the report tests share: a sink that writes into memory, two fake
// terminals that make colour changes visible, and a run driven through the
// frame event by event.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/internal/cli/effective_thread_count.hpp"
#include "harness/internal/report/make_report.hpp"
#include "harness/internal/report/on_run_event.hpp"
#include "harness/internal/report/report_sink.hpp"
#include "harness/internal/report/run_tally.hpp"
#include "platform/env.hpp"
#include "platform/terminal.hpp"

namespace report_test {

using namespace std::chrono_literals;

// Everything the sink passed on, and each piece as it was passed on.
struct Output {
    std::string bytes;
    std::vector<std::string> pieces;
    std::optional<platform::OsError> fail_with;  // set: every write fails
};

// The writer holds its own share of the Output, so the test can still read or change it after the
// sink has moved into a report.
inline harness::ReportSink memory_sink(const std::shared_ptr<Output>& out,
                                       std::unique_ptr<platform::Terminal> terminal = nullptr) {
    auto writer = [out](std::string_view bytes) -> harness::OutputResult {
        // The failure is checked first, so a failed write leaves no trace in the bytes or the
        // pieces.
        if (out->fail_with) return platform::Unexpected{*out->fail_with};
        out->bytes += bytes;
        out->pieces.emplace_back(bytes);
        return {};
    };
    return harness::ReportSink(writer, std::move(terminal));
}

// A capability terminal whose escapes read "<2>" and "</>".
class MarkerTerminal : public platform::Terminal {
public:
    // False means that colour changes are made by text: the sink writes the returned strings in
    // line with the rest.
    bool changes_by_call() const override { return false; }
    std::string set_foreground(int colour) override { return "<" + std::to_string(colour) + ">"; }
    std::string reset() override { return "</>"; }
};

// A console: its calls land in the output at the moment they are made, so
// text the sink held back would show up after them.
class ConsoleRecorder : public platform::Terminal {
public:
    // Must be given the same Output as the memory sink, since only then does the order of calls
    // and text show in one string.
    explicit ConsoleRecorder(std::shared_ptr<Output> out) : out_(std::move(out)) {}
    bool changes_by_call() const override { return true; }
    std::string set_foreground(int colour) override {
        out_->bytes += "[" + std::to_string(colour) + "]";
        // The change has already been made by the call, so there is no escape text to hand back
        // for writing.
        return {};
    }
    std::string reset() override {
        out_->bytes += "[/]";
        return {};
    }

private:
    std::shared_ptr<Output> out_;
};

inline harness::TestDescriptor test_named(std::string_view name) {
    harness::TestDescriptor descriptor;
    descriptor.name = name;
    return descriptor;
}

inline harness::TestOptions options_with(harness::ReportFormat format, std::uint64_t threads) {
    harness::TestOptions options;
    options.format = format;
    options.test_threads = threads;
    // Keeps expected texts free of escapes. Tests of colour set Always on the returned options
    // before building the run.
    options.color = harness::ColorChoice::Never;
    return options;
}

// A run through make_report and on_run_event into memory.
class DrivenRun {
public:
    // The thread count goes through the same rule as in a real run, and value() throws if that
    // rule reports an error.
    explicit DrivenRun(const harness::TestOptions& options, std::unique_ptr<platform::Terminal> terminal = nullptr,
                 std::span<const harness::RegisteredTest> table = {})
        : report_(harness::make_report(options, harness::effective_thread_count(options, platform::get_env).value(), harness::name_width(table), table,
                                       memory_sink(out_, std::move(terminal)))) {
        // The tally decides whether a passing test's output is kept, so it needs the option as
        // well as the report does.
        tally_.show_output = options.show_output;
    }

    void event(harness::RunEvent event) {
        // An error here fails the test without stopping it. A test that expects an error has to
        // call on_run_event itself.
        auto handled = harness::on_run_event(event, tally_, *report_);
        if (!handled) ADD_FAILURE() << platform::describe(handled.error());
    }

    void start(std::size_t count, std::size_t filtered_out = 0, std::optional<std::uint64_t> seed = {}) {
        // The filtered-out count is sent before the run starts, as the tally needs it for the
        // summary.
        event(harness::RunEvent::FilteredOut{filtered_out});
        event(harness::RunEvent::RunStart{count, seed});
    }

    void test(const harness::TestDescriptor& descriptor, harness::TestOutcome outcome, std::string captured = {},
              std::optional<harness::ExecTime> exec_time = {}) {
        // With one thread the report writes the name on this event, so without it the result would
        // follow no name.
        event(harness::RunEvent::TestWaiting{descriptor});
        finish_test(descriptor, std::move(outcome), std::move(captured), exec_time);
    }

    void finish_test(const harness::TestDescriptor& descriptor, harness::TestOutcome outcome,
                     std::string captured = {}, std::optional<harness::ExecTime> exec_time = {}) {
        harness::FinishedTest result;
        result.descriptor = descriptor;
        result.outcome = std::move(outcome);
        result.captured = std::move(captured);
        result.exec_time = exec_time;
        event(harness::RunEvent::TestFinished{std::move(result)});
    }

    // Whether the run passed.
    bool finish(std::chrono::nanoseconds suite_time = 10ms) {
        // Set before run_finish, because the summary line prints it.
        tally_.suite_time = suite_time;
        auto passed = report_->run_finish(tally_);
        if (!passed) {
            ADD_FAILURE() << platform::describe(passed.error());
            // A write error also returns false, but it has been recorded as a failure above, so it
            // cannot pass for a run with failed tests.
            return false;
        }
        return passed.value();
    }

    const std::string& text() const { return out_->bytes; }
    // Writable on purpose: tests clear the text to drop the header, or set fail_with to make later
    // writes fail.
    Output& output() { return *out_; }
    harness::RunTally& tally() { return tally_; }
    harness::ReportFormatter& report() { return *report_; }

private:
    // Members are initialised in the order declared here, and the constructor hands out_ to the
    // sink while building report_. It must therefore stay above report_.
    std::shared_ptr<Output> out_ = std::make_shared<Output>();
    harness::RunTally tally_;
    std::unique_ptr<harness::ReportFormatter> report_;
};

}  // namespace report_test
