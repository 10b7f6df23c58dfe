// The frame around every format: the tally, the log file, output errors,
// the choice of report and colour, and the plain listing.
#include <gtest/gtest.h>

#include "harness/internal/report/human_report.hpp"
#include "platform/fs.hpp"
#include "report_driver.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace report_test;
using harness::ReportFormat;
using harness::TestOutcome;

TEST(ReportFrame, TallyKeepsEachResultWhereItBelongs) {
    DrivenRun run(options_with(ReportFormat::Pretty, 2));
    // Six tests are announced and three filtered out; one result of each outcome follows, so every
    // counter below has a source.
    run.start(6, 3);
    run.test(test_named("ok"), TestOutcome::Ok{}, "out");
    run.test(test_named("failed"), TestOutcome::Failed{}, "f\n");
    run.test(test_named("told"), TestOutcome::FailedWithMessage{"a reason"}, "printed\n");
    run.test(test_named("skipped"), TestOutcome::Ignored{});
    run.test(test_named("late"), TestOutcome::TimedOut{}, "slow\n");
    run.test(test_named("bench"), TestOutcome::Bench{{1, 0, 0}}, "noise");

    const harness::RunTally& tally = run.tally();
    EXPECT_EQ(tally.total, 6u);
    EXPECT_EQ(tally.filtered_out, 3u);
    EXPECT_EQ(tally.passed, 1u);
    // The three are "failed", "told" and "late". The counter includes the timed-out test, while
    // failures() leaves it to time_failures() and so returns only two.
    EXPECT_EQ(tally.failed, 3u);
    EXPECT_EQ(tally.ignored, 1u);
    EXPECT_EQ(tally.measured, 1u);
    // Every result is kept in one list whatever its outcome, and the lists checked below are
    // selections from it.
    EXPECT_EQ(tally.results.size(), 6u);
    // No report shows a passing test's output without --show-output, so
    // the tally drops it at once (below, the run with it keeps it).
    const auto successes = tally.successes();
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(successes[0]->captured, "");
    const auto failures = tally.failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0]->descriptor.name, "failed");
    // The tally keeps the output as it came; the section adds the reason.
    EXPECT_EQ(failures[1]->captured, "printed\n");
    EXPECT_NE(harness::results_section("failures", failures).find("printed\nnote: a reason\n"), std::string::npos);
    ASSERT_EQ(tally.ignores().size(), 1u);
    const auto time_failures = tally.time_failures();
    ASSERT_EQ(time_failures.size(), 1u);
    EXPECT_EQ(time_failures[0]->descriptor.name, "late");
    EXPECT_EQ(time_failures[0]->captured, "slow\n");
    // A benchmark's line holds its figures, never its output.
    EXPECT_EQ(tally.results.back().descriptor.name, "bench");
    EXPECT_EQ(tally.results.back().captured, "");
}

TEST(ReportFrame, ResultsSectionEndsAnOutputWithTheHarnessReason) {
    struct Case {
        const char* what;
        TestOutcome outcome;
        std::string captured;
        std::string outputs;  // between the first heading and the second
    };
    // 0xC3 starts a two-byte character whose second byte is missing. It becomes U+FFFD on its own
    // without taking the "n" of "note" with it, and the stray 0xFF in the reason is replaced in
    // the same way.
    const Case cases[] = {
        {"reason alone", TestOutcome::FailedWithMessage{"a reason"}, "", "\n---- t stdout ----\nnote: a reason\n"},
        {"an output cut inside a character", TestOutcome::FailedWithMessage{"r\xFF"}, "a\xC3",
         "\n---- t stdout ----\na\xEF\xBF\xBDnote: r\xEF\xBF\xBD\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const harness::TalliedResult result{test_named("t"), c.outcome, std::nullopt, c.captured};
        // The section takes pointers to results, so the result has to stay alive for the call.
        EXPECT_EQ(harness::results_section("failures", {&result}),
                  "\nfailures:\n" + c.outputs + "\nfailures:\n    t\n");
    }
}

// A shown output has one owner, the tally, whatever the format: a report
// only reads the result, and the bytes are moved into the tally, not
// copied.
TEST(ReportFrame, TallyKeepsShownOutputWithoutACopy) {
    // The formats differ in when they write a test's output, yet none of them may take it away
    // from the tally.
    for (ReportFormat format : {ReportFormat::Pretty, ReportFormat::Json, ReportFormat::Junit}) {
        SCOPED_TRACE(static_cast<int>(format));
        harness::TestOptions options = options_with(format, 2);
        options.show_output = true;
        DrivenRun run(options);
        run.start(3);
        run.test(test_named("ok"), TestOutcome::Ok{}, "out");
        run.test(test_named("failed"), TestOutcome::Failed{}, "f\n");
        ASSERT_EQ(run.tally().successes().size(), 1u);
        EXPECT_EQ(run.tally().successes()[0]->captured, "out");
        ASSERT_EQ(run.tally().failures().size(), 1u);
        EXPECT_EQ(run.tally().failures()[0]->captured, "f\n");

        // One mebibyte is far beyond what a string stores inside itself, so the text is on the
        // heap and a move hands over that same buffer.
        std::string large(1 << 20, 'x');
        // The address is taken before the move, for comparison with the tallied result's address
        // at the end.
        const char* bytes = large.data();
        harness::FinishedTest result{2, test_named("large"), TestOutcome::Ok{}, std::nullopt, std::move(large)};
        // Called directly with a temporary, since DrivenRun::event passes its named parameter on
        // as an lvalue, from which nothing is moved implicitly.
        ASSERT_TRUE(
            harness::on_run_event(harness::RunEvent::TestFinished{std::move(result)}, run.tally(), run.report()));
        EXPECT_EQ(run.tally().results.back().captured.data(), bytes);
    }
}

TEST(ReportFrame, LogFileGetsOneLinePerResult) {
    const test_support::TempDir dir("report-frame-");
    const std::string path = dir.join("run.log");
    // The old line must be gone from the final comparison, which shows that the log is started
    // afresh.
    ASSERT_TRUE(platform::write_file(path, "old contents\n"));
    harness::TestDescriptor with_reason = test_named("d");
    with_reason.ignore_message = "later";
    {
        // The tally lives only in this inner scope, so it is destroyed before the file is read
        // back and the comparison does not depend on when the log is flushed.
        auto tally = harness::make_run_tally(path, false);
        ASSERT_TRUE(tally) << platform::describe(tally.error());
        auto out = std::make_shared<Output>();
        auto report = harness::make_report(options_with(ReportFormat::Terse, 1), 1, 0, {}, memory_sink(out));
        // An ASSERT inside the lambda returns from the lambda only, so the results after a failed
        // one are still sent.
        auto finished = [&](const harness::TestDescriptor& test, TestOutcome outcome,
                            std::optional<harness::ExecTime> time = {}) {
            harness::FinishedTest result{0, test, std::move(outcome), time, ""};
            ASSERT_TRUE(harness::on_run_event(harness::RunEvent::TestFinished{result}, tally.value(), *report));
        };
        finished(test_named("a"), TestOutcome::Ok{}, 12ms);
        finished(test_named("b"), TestOutcome::Failed{});
        finished(test_named("c"), TestOutcome::FailedWithMessage{"why"});
        finished(with_reason, TestOutcome::Ignored{});
        finished(test_named("e"), TestOutcome::Ignored{});
        finished(test_named("f"), TestOutcome::TimedOut{}, 1500ms);
        finished(test_named("g"), TestOutcome::Bench{{1234.5, 0.5, 0}});
    }
    // Each line has the outcome, with its reason if any, then the name and then the time if one
    // was measured. The times appear although no time limits are set, unlike in the pretty report.
    // A benchmark has its figures in place of an outcome word.
    EXPECT_EQ(platform::read_file(path).value(),
              "ok a <0.012s>\n"
              "failed b\n"
              "failed: why c\n"
              "ignored: later d\n"
              "ignored e\n"
              "failed (time limit exceeded) f <1.500s>\n"
              "      1,234.50 ns/iter (+/- 0.50) g\n");
}

TEST(ReportFrame, LogFileThatCannotBeCreatedIsTheError) {
    const test_support::TempDir dir("report-frame-");
    // Nothing creates the "missing" directory, so opening the file in it fails. The error comes
    // from make_run_tally, before there is a report or an event.
    auto tally = harness::make_run_tally(dir.join("missing") + "/run.log", false);
    ASSERT_FALSE(tally);
    EXPECT_EQ(tally.error().kind, platform::ErrorKind::NotFound);
}

// An output error ends the operation at once: the result is not counted.
TEST(ReportFrame, OutputErrorStopsTheEvent) {
    DrivenRun run(options_with(ReportFormat::Pretty, 2));
    run.start(1);
    // Set after the start, so that the header goes out normally and the result line is the first
    // write to fail.
    run.output().fail_with = platform::make_error(platform::ErrorKind::BrokenPipe, "gone");
    harness::FinishedTest result{0, test_named("a"), TestOutcome::Ok{}, std::nullopt, ""};
    // The event goes past DrivenRun::event, which would turn the expected error into a test
    // failure.
    auto handled = harness::on_run_event(harness::RunEvent::TestFinished{result}, run.tally(), run.report());
    ASSERT_FALSE(handled);
    EXPECT_EQ(handled.error().kind, platform::ErrorKind::BrokenPipe);
    // The counter is still 0 because the event stopped at the failed write.
    EXPECT_EQ(run.tally().passed, 0u);
    // This checks the returned result object and not the verdict inside it: false means that the
    // summary could not be written either.
    EXPECT_FALSE(run.report().run_finish(run.tally()));
}

TEST(ReportFrame, ColourRule) {
    struct Case {
        harness::ColorChoice choice;
        bool no_capture;
        bool terminal;
        bool on;
    };
    using harness::ColorChoice;
    // Always and Never ignore the other two inputs. Auto needs a terminal and also captured
    // output: the last row has a terminal but no capture, and colour stays off.
    const Case cases[] = {
        {ColorChoice::Always, true, false, true},  {ColorChoice::Never, false, true, false},
        {ColorChoice::Auto, false, true, true},    {ColorChoice::Auto, false, false, false},
        {ColorChoice::Auto, true, true, false},
    };
    for (const Case& c : cases) {
        harness::TestOptions options;
        options.color = c.choice;
        options.no_capture = c.no_capture;
        EXPECT_EQ(harness::colour_is_on(options, c.terminal), c.on)
            << static_cast<int>(c.choice) << " " << c.no_capture << " " << c.terminal;
    }
}

TEST(ReportFrame, PlainListings) {
    const harness::TestDescriptor ignored = ignored_test_named("b");
    struct Case {
        ReportFormat format;
        std::vector<harness::TestDescriptor> listed;
        harness::ListingCounts counts;
        std::string expected;
    };
    // The counts are tests, benchmarks and ignored tests. The third never shows in the text: {2,
    // 1, 1} gives "2 tests, 1 benchmark". The blank line before the counts appears only if
    // something was listed, and the terse format has no counts at all. JUnit gets the same plain
    // listing as the pretty format.
    const Case cases[] = {
        {ReportFormat::Pretty, {test_named("a")}, {1, 0, 0}, "a: test\n\n1 test, 0 benchmarks\n"},
        {ReportFormat::Junit, {}, {0, 0, 0}, "0 tests, 0 benchmarks\n"},
        {ReportFormat::Pretty,
         {test_named("a"), ignored, test_named("c")},
         {2, 1, 1},
         "a: test\nb: test\nc: benchmark\n\n2 tests, 1 benchmark\n"},
        {ReportFormat::Terse, {test_named("a"), ignored}, {2, 0, 1}, "a: test\nb: test\n"},
        {ReportFormat::Terse, {}, {0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        harness::TestOptions options;
        options.format = c.format;
        options.color = harness::ColorChoice::Always;  // a listing is never coloured
        auto out = std::make_shared<Output>();
        // The marker terminal would make a colour change visible in the text, so the exact
        // comparison also shows that there is none.
        auto report = harness::make_listing_report(options, memory_sink(out, std::make_unique<MarkerTerminal>()));
        ASSERT_TRUE(report->discovery_start());
        for (std::size_t i = 0; i < c.listed.size(); ++i) {
            // The kind is passed in beside the descriptor; in these rows "c" stands for the one
            // benchmark. The ignored "b" is listed as an ordinary test.
            bool benchmark = c.listed[i].name == "c";
            ASSERT_TRUE(report->test_discovered(c.listed[i], benchmark ? "benchmark" : "test"));
        }
        ASSERT_TRUE(report->discovery_finish(c.counts));
        EXPECT_EQ(out->bytes, c.expected);
    }
}

}  // namespace
