// What the JSON and JUnit reports write when the process ends in the middle
// of a run (harness/internal/report/run_end.hpp), driven in memory as the
// watchers drive it: the frame publishes the tally, and write_run_end puts
// the end together from it and from the running tests, through an
// EndOutput. The JUnit document is validated by xmllint; the JSON lines
// are read back by nlohmann/json.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/internal/report/json_report.hpp"
#include "harness/internal/report/junit_report.hpp"
#include "harness/internal/report/make_report.hpp"
#include "harness/internal/report/on_run_event.hpp"
#include "junit_schema_check.hpp"
#include "report_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using harness::CaptureBuffer;
using harness::RunEnd;
using harness::RunEvent;
using harness::RunningAtEnd;
using harness::TestOutcome;
using harness::TestType;
using machine_reports::expect_valid_junit;
using machine_reports::finished;
using machine_reports::integration_test;
using machine_reports::Written;

// EndOutput writes through a plain function, as the watcher's does.
std::string* end_output_target = nullptr;
void write_to_target(std::string_view bytes) noexcept { end_output_target->append(bytes); }

const std::array<std::string_view, 2> crash_message{"the process crashed with ", "SIGSEGV (segmentation fault)"};
const RunEnd crash{"crash", crash_message};

const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

harness::TestDescriptor unit_test(std::string_view name) {
    harness::TestDescriptor d = integration_test(name);
    d.test_type = TestType::Unit;
    return d;
}

std::shared_ptr<CaptureBuffer> holding(std::string_view text) {
    auto buffer = std::make_shared<CaptureBuffer>();
    buffer->append(text);
    return buffer;
}

// A report fed a run's events through the frame, as a run feeds it.
struct Fed {
    explicit Fed(std::unique_ptr<harness::ReportFormatter> (*make)(harness::ReportSink), bool show_output = false)
        : tally(std::move(harness::make_run_tally(std::nullopt, show_output)).value()), report(make(out.sink())) {}

    void run(std::size_t filtered_out, std::vector<harness::FinishedTest> results, std::size_t total) {
        ASSERT_TRUE(harness::on_run_event(RunEvent::FilteredOut{filtered_out}, tally, *report));
        ASSERT_TRUE(harness::on_run_event(RunEvent::RunStart{total, std::nullopt}, tally, *report));
        for (harness::FinishedTest& result : results) {
            ASSERT_TRUE(harness::on_run_event(RunEvent::TestWaiting{result.descriptor}, tally, *report));
            ASSERT_TRUE(harness::on_run_event(RunEvent::TestFinished{std::move(result)}, tally, *report));
        }
    }

    // What write_run_end adds to standard output.
    std::string end(const RunEnd& how, std::span<const RunningAtEnd> running) const {
        std::string written;
        end_output_target = &written;
        {
            harness::EndOutput output(write_to_target);
            report->write_run_end(how, *tally.published, running, output);
        }
        end_output_target = nullptr;
        return written;
    }

    Written out;
    harness::RunTally tally;
    std::unique_ptr<harness::ReportFormatter> report;
};

std::vector<harness::FinishedTest> mixed_results() {
    return {
        finished(integration_test("passes"), TestOutcome::Ok{}, "hidden", 1500ms),
        finished(integration_test("fails"), TestOutcome::Failed{}, "a]]>b<?x\r\xFF\n"),
        finished(integration_test("says_why"), TestOutcome::FailedWithMessage{"a \"quoted\" <reason>\n"}),
        finished(integration_test("slow"), TestOutcome::TimedOut{}, "slow\n", 61s),
        finished(integration_test("skipped"), TestOutcome::Ignored{}),
        finished(unit_test("m::sum"), TestOutcome::Bench{{10, 1, 0, 1234.5}}),
    };
}

// The elements of the results, as run finish writes them.
std::string elements_at_run_finish(std::vector<harness::FinishedTest> results) {
    Fed fed(harness::make_junit_report);
    fed.run(0, std::move(results), 6);
    EXPECT_TRUE(fed.report->run_finish(fed.tally));
    const std::string& text = fed.out.text();
    const std::size_t start = text.find(" >") + 2;
    return text.substr(start, text.find("<system-out/><system-err/>") - start);
}

// The document holds the results so far as run finish would write them,
// an error for each running test with its output so far, and counts of
// what it holds; the end's message is the suite's system-err.
TEST(JunitRunEnd, DocumentOfTheResultsSoFarAndTheRunningTests) {
    Fed fed(harness::make_junit_report);
    fed.run(3, mixed_results(), 9);
    auto printing = holding("working]]> on it\n\xFF");
    auto silent = holding("");
    const harness::TestDescriptor a = unit_test("net::<a>"), b = integration_test("b"), c = integration_test("c");
    const RunningAtEnd running[] = {{&a, printing.get()}, {&b, silent.get()}, {&c, nullptr}};

    const std::string error =
        R"x(><error message="the process crashed with SIGSEGV (segmentation fault)" type="crash"/>)x";
    const std::string expected =
        "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"3\" failures=\"3\" tests=\"9\" "
        "skipped=\"1\" >" +
        elements_at_run_finish(mixed_results()) + R"(<testcase classname="net" name="&lt;a&gt;" time="0")" + error +
        "<system-out><![CDATA[working]]]]><![CDATA[> on it]]>&#xA;<![CDATA[\xEF\xBF\xBD]]></system-out></testcase>" +
        R"(<testcase classname="integration" name="b" time="0")" + error + "</testcase>" +
        R"(<testcase classname="integration" name="c" time="0")" + error + "</testcase>" +
        "<system-out/><system-err>the process crashed with SIGSEGV (segmentation fault)</system-err>"
        "</testsuite></testsuites>\n";
    EXPECT_EQ(fed.out.text(), declaration);
    const std::string end = fed.end(crash, running);
    EXPECT_EQ(end, expected);
    expect_valid_junit(declaration + end);
}

TEST(JunitRunEnd, BeforeAnyResultAndAfterRunFinish) {
    Fed fed(harness::make_junit_report);
    fed.run(0, {}, 1);
    const harness::TestDescriptor a = integration_test("a");
    const RunningAtEnd running[] = {{&a, nullptr}};
    const std::array<std::string_view, 5> exit_message{"the run was ended by ", "exit", "(", "0", ")"};
    const std::string end = fed.end({"exit", exit_message}, running);
    EXPECT_EQ(end,
              "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"1\" failures=\"0\" tests=\"1\" "
              "skipped=\"0\" >"
              R"x(<testcase classname="integration" name="a" time="0"><error message="the run was ended by exit(0)" )x"
              R"x(type="exit"/></testcase><system-out/><system-err>the run was ended by exit(0)</system-err>)x"
              "</testsuite></testsuites>\n");
    expect_valid_junit(declaration + end);

    // Once run finish has begun its document, that one is the document.
    ASSERT_TRUE(fed.report->run_finish(fed.tally));
    EXPECT_EQ(fed.end(crash, running), "");
}

std::vector<nlohmann::ordered_json> json_lines(const std::string& text) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

// A failed result for each running test, then the suite's line with the
// counts so far, the running tests among the failed.
TEST(JsonRunEnd, FailedResultForEachRunningTestThenTheSuiteLine) {
    Fed fed(harness::make_json_report);
    fed.run(3, mixed_results(), 9);
    auto printing = holding("said \"hi\"\n\x1b[0m\xFF");
    auto silent = holding("");
    const harness::TestDescriptor a = integration_test("a \"quoted\" name"), b = integration_test("b");
    const RunningAtEnd running[] = {{&a, printing.get()}, {&b, silent.get()}};

    const std::string end = fed.end(crash, running);
    EXPECT_EQ(end,
              "{ \"type\": \"test\", \"name\": \"a \\\"quoted\\\" name\", \"event\": \"failed\", \"stdout\": "
              "\"said \\\"hi\\\"\\n\\u001b[0m\xEF\xBF\xBD\", \"message\": \"the process crashed with SIGSEGV "
              "(segmentation fault)\" }\n"
              "{ \"type\": \"test\", \"name\": \"b\", \"event\": \"failed\", \"message\": \"the process crashed with "
              "SIGSEGV (segmentation fault)\" }\n"
              "{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 1, \"failed\": 5, \"ignored\": 1, "
              "\"measured\": 1, \"filtered_out\": 3, \"message\": \"the process crashed with SIGSEGV (segmentation "
              "fault)\" }\n");
    const std::vector<nlohmann::ordered_json> lines = json_lines(end);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["stdout"], "said \"hi\"\n\x1b[0m\xEF\xBF\xBD");

    // The suite's own last line, once written, stays the last.
    ASSERT_TRUE(fed.report->run_finish(fed.tally));
    EXPECT_EQ(fed.end(crash, running), "");
}

// The human formats leave what they wrote as it is.
TEST(HumanRunEnd, AddsNothing) {
    Fed fed([](harness::ReportSink sink) {
        harness::TestOptions options;
        return harness::make_report(options, 1, 0, {}, std::move(sink));
    });
    fed.run(0, mixed_results(), 6);
    const harness::TestDescriptor a = integration_test("a");
    const RunningAtEnd running[] = {{&a, nullptr}};
    EXPECT_EQ(fed.end(crash, running), "");
}

}  // namespace
