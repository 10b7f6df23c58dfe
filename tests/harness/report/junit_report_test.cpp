// The JUnit document, compared byte for byte and validated by xmllint.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "harness/internal/report/junit_names.hpp"
#include "harness/internal/report/junit_report.hpp"
#include "harness/internal/report/on_run_event.hpp"
#include "junit_schema_check.hpp"
#include "report_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using harness::RunEvent;
using harness::TestOutcome;
using harness::TestType;
using machine_reports::expect_valid_junit;
using machine_reports::finished;
using machine_reports::integration_test;
using machine_reports::Written;

// Expected to stand alone until the run finishes, and to be followed directly by the root element,
// with no line break between them.
const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
// The empty suite-level output elements are part of each expected document, whatever the tests
// printed. The one raw line break in the document is the last byte here; those inside captured
// output are written as character references.
const std::string closing = "<system-out/><system-err/></testsuite></testsuites>\n";

// The arguments follow the attribute order, so opening(1, 2, 0) reads failures="1" tests="2"
// skipped="0". The errors attribute stays 0 because time-outs and panics alike are counted as
// failures. The space before the closing bracket belongs to the compared bytes.
std::string opening(std::size_t failures, std::size_t tests, std::size_t skipped) {
    return "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" +
           std::to_string(failures) + "\" tests=\"" + std::to_string(tests) + "\" skipped=\"" +
           std::to_string(skipped) + "\" >";
}

// Only the type changes. It decides how junit_names splits the name, so the same name can give
// different class names.
harness::TestDescriptor typed(std::string_view name, TestType type) {
    harness::TestDescriptor d = integration_test(name);
    d.test_type = type;
    return d;
}

// The document is made from the results and outputs that the tally kept,
// so results reach the report through the frame, as in a run.
TEST(JunitReport, DeclarationFirstDocumentAtRunFinish) {
    Written out;
    auto report = harness::make_junit_report(out.sink());
    harness::RunTally tally;
    const harness::TestDescriptor a = integration_test("a"), b = integration_test("b");

    // The 7 is the shuffle seed. The expected document has no place for it, so it must leave no
    // trace.
    ASSERT_TRUE(harness::on_run_event(RunEvent::RunStart{2, 7}, tally, *report));
    // Waiting and long-running events must write nothing, which the comparison with the bare
    // declaration below proves for both.
    ASSERT_TRUE(harness::on_run_event(RunEvent::TestWaiting{a}, tally, *report));
    ASSERT_TRUE(harness::on_run_event(RunEvent::TestRunningLong{a}, tally, *report));
    // The text "hidden" must stay out of the document: the test passed and the tally's show_output
    // was left at its default. The failed test's "boom" is written without that setting.
    RunEvent a_passed = RunEvent::TestFinished{finished(a, TestOutcome::Ok{}, "hidden")};
    RunEvent b_failed = RunEvent::TestFinished{finished(b, TestOutcome::Failed{}, "boom\n")};
    ASSERT_TRUE(harness::on_run_event(std::move(a_passed), tally, *report));
    ASSERT_TRUE(harness::on_run_event(std::move(b_failed), tally, *report));
    EXPECT_EQ(out.text(), declaration);  // out at once, so a run that stops early leaves it; nothing else yet
    // The result has two layers: whether the report could be written, and inside it whether the
    // run passed. Here the first holds and the second is false, since b failed.
    auto passed = report->run_finish(tally);

    ASSERT_TRUE(passed);
    EXPECT_FALSE(passed.value());
    // The line break of "boom\n" cannot stay inside the CDATA section. The section closes after
    // boom, the break follows as a character reference, and a new section opens for the rest,
    // which is empty here.
    const std::string document =
        declaration + opening(1, 2, 0) + R"(<testcase classname="integration" name="a" time="0"/>)" +
        R"(<testcase classname="integration" name="b" time="0"><failure type="assert"/>)" +
        "<system-out><![CDATA[boom]]>&#xA;<![CDATA[]]></system-out></testcase>" + closing;
    EXPECT_EQ(out.text(), document);
    expect_valid_junit(out.text());
}

// Each row makes a complete document of one test, so an element is checked within its suite and
// with the counts it causes.
TEST(JunitReport, TestcaseOfEachOutcome) {
    struct Row {
        const char* what;
        harness::FinishedTest result;
        bool show_output;
        // What stands between the suite's opening tag and the closing text; empty when the outcome
        // leaves no element.
        std::string element;
    };
    // Times are in seconds without trailing zeros: 1500ms gives 1.5 and 12300us gives 0.0123. A
    // benchmark shows its sum there instead, gets a "benchmark::" class prefix and drops its
    // output even when output is shown. In captured text "]]>" is split after its brackets and
    // "<?" between its two characters, so neither sequence survives inside a section. A carriage
    // return becomes a reference, while ESC and the invalid byte each become U+FFFD.
    const Row rows[] = {
        {"ok with output, not shown", finished(integration_test("a"), TestOutcome::Ok{}, "x", 1500ms), false,
         R"(<testcase classname="integration" name="a" time="1.5"/>)"},
        {"ok without output, shown", finished(integration_test("a"), TestOutcome::Ok{}), true,
         R"(<testcase classname="integration" name="a" time="0"/>)"},
        {"ok with output, shown", finished(integration_test("a"), TestOutcome::Ok{}, "hi\n", 12300us), true,
         R"(<testcase classname="integration" name="a" time="0.0123"><system-out><![CDATA[hi]]>&#xA;<![CDATA[]]></system-out></testcase>)"},
        {"failing without output", finished(integration_test("b"), TestOutcome::Failed{}), false,
         R"(<testcase classname="integration" name="b" time="0"><failure type="assert"/></testcase>)"},
        {"failing output that holds ]]>, <?, CR, ESC and invalid UTF-8",
         finished(integration_test("b"), TestOutcome::Failed{}, "a]]>b<?x\r\x1b[0m\xFF"), false,
         "<testcase classname=\"integration\" name=\"b\" time=\"0\"><failure type=\"assert\"/><system-out>"
         "<![CDATA[a]]]]><![CDATA[>b<]]><![CDATA[?x]]>&#xD;<![CDATA[\xEF\xBF\xBD[0m\xEF\xBF\xBD]]></system-out></testcase>"},
        {"message with quotes, markup and line breaks",
         finished(integration_test("b"),
                  TestOutcome::FailedWithMessage{"panic did not contain expected string\n      panic message: \"a<b & c\"\n"}),
         false,
         R"(<testcase classname="integration" name="b" time="0"><failure message="panic did not contain expected string&#xA;      panic message: &quot;a&lt;b &amp; c&quot;&#xA;" type="assert"/></testcase>)"},
        {"time-out drops its output", finished(integration_test("b"), TestOutcome::TimedOut{}, "slow\n", 61s), false,
         R"(<testcase classname="integration" name="b" time="61"><failure type="timeout"/></testcase>)"},
        {"ignored has no element", finished(integration_test("i"), TestOutcome::Ignored{}, "x"), true, ""},
        {"benchmark with its sum as time",
         finished(typed("m::sum", TestType::Unit), TestOutcome::Bench{{10, 1, 0, 1234.5}}, "x"), true,
         R"(<testcase classname="benchmark::m" name="sum" time="1234.5" />)"},
        {"name with markup characters",
         finished(typed("m::<T & \"U\">", TestType::Unit), TestOutcome::Ok{}), false,
         R"(<testcase classname="m" name="&lt;T &amp; &quot;U&quot;&gt;" time="0"/>)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Written out;
        auto report = harness::make_junit_report(out.sink());
        harness::RunTally tally;
        // The report learns of this option through the tally. It matters for passed tests; a
        // failed one shows its output with the option off.
        tally.show_output = row.show_output;
        ASSERT_TRUE(harness::on_run_event(RunEvent::RunStart{1, std::nullopt}, tally, *report));
        ASSERT_TRUE(harness::on_run_event(RunEvent::TestFinished{row.result}, tally, *report));
        // Counts and verdict are derived from the outcome, so a new row needs no numbers of its
        // own. An ignored test counts as skipped and leaves the run passed.
        const bool failure = row.result.outcome.is_failure();
        const bool ignored = row.result.outcome.is<TestOutcome::Ignored>();
        auto passed = report->run_finish(tally);
        ASSERT_TRUE(passed);
        EXPECT_EQ(passed.value(), !failure);
        EXPECT_EQ(out.text(), declaration + opening(failure ? 1 : 0, 1, ignored ? 1 : 0) + row.element + closing);
        expect_valid_junit(out.text());
    }
}

// Ignored tests appear in the counts alone: three of them give tests="3" skipped="3" and no
// testcase element. A run of none must still give a complete document that the schema accepts.
TEST(JunitReport, AllIgnoredAndEmptyRuns) {
    for (std::size_t count : {0u, 3u}) {
        SCOPED_TRACE(count);
        Written out;
        auto report = harness::make_junit_report(out.sink());
        harness::RunTally tally;
        ASSERT_TRUE(harness::on_run_event(RunEvent::RunStart{count, std::nullopt}, tally, *report));
        // With a count of 0 this loop is skipped, so the run goes straight from its start to its
        // finish.
        for (std::size_t i = 0; i < count; ++i) {
            RunEvent ignored = RunEvent::TestFinished{finished(integration_test("i"), TestOutcome::Ignored{})};
            ASSERT_TRUE(harness::on_run_event(std::move(ignored), tally, *report));
        }
        auto passed = report->run_finish(tally);
        ASSERT_TRUE(passed);
        EXPECT_TRUE(passed.value());
        EXPECT_EQ(out.text(), declaration + opening(0, count, count) + closing);
        expect_valid_junit(out.text());
    }
}

// The test type picks the rule, and the name is split only where that rule finds its separator;
// otherwise it stays whole.
TEST(JunitNames, ClassAndTestNameByKind) {
    struct Row {
        std::string_view name;
        TestType type;
        std::string classname;
        std::string test_name;
    };
    // A unit name splits at its last "::", so "net::tcp::connects" gives "net::tcp" and
    // "connects", and one without "::" falls to the root class name. A documentation name splits
    // at " - " when that occurs once, with the spaces around both halves trimmed; with none or two
    // it stays whole under "documentation". Integration and unknown names are not split, even when
    // they hold "::".
    const Row rows[] = {
        {"stream_and_hook_check_deliver_exactly_once", TestType::Integration, "integration",
         "stream_and_hook_check_deliver_exactly_once"},
        {"a::b::c", TestType::Integration, "integration", "a::b::c"},
        {"net::tcp::connects", TestType::Unit, "net::tcp", "connects"},
        {"connects", TestType::Unit, std::string(harness::junit_root_class_name), "connects"},
        {"  src/lib.cpp  -  parse (line 3) ", TestType::Documentation, "src/lib.cpp", "parse (line 3)"},
        {"no separator", TestType::Documentation, "documentation", "no separator"},
        {"a - b - c", TestType::Documentation, "documentation", "a - b - c"},
        {"a::b", TestType::Unknown, "unknown", "a::b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const harness::JunitNames names = harness::junit_names(typed(row.name, row.type));
        EXPECT_EQ(names.classname, row.classname);
        EXPECT_EQ(names.name, row.test_name);
    }
}

}  // namespace
