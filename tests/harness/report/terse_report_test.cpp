// The terse report, byte for byte.
#include <gtest/gtest.h>

#include "report_driver.hpp"

namespace {

using namespace report_test;
using harness::ReportFormat;
using harness::TestOutcome;

// b fails after a's dot, so the open line is first closed with the progress so far, 1/3, and b
// gets a line of its own. The dot for c then starts a fresh line, which the end of the run closes
// without progress.
TEST(TerseReport, FailureClosesTheLineAndIsListed) {
    DrivenRun run(options_with(ReportFormat::Terse, 1));
    run.start(3);
    run.test(test_named("a"), TestOutcome::Ok{});
    // The output stays out of the running lines. It comes back in the first failures section under
    // the test's name, while the second section lists the name alone.
    run.test(test_named("b"), TestOutcome::Failed{}, "boom\n");
    run.test(test_named("c"), TestOutcome::Ok{});
    EXPECT_FALSE(run.finish(1ms));
    EXPECT_EQ(run.text(),
              "\nrunning 3 tests\n"
              ". 1/3\n"
              "b --- FAILED\n"
              "."
              "\nfailures:\n"
              "\n---- b stdout ----\nboom\n\n"
              "\nfailures:\n"
              "    b\n"
              "\ntest result: FAILED. 2 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; "
              "finished in 0.00s\n\n");
}

// A line is closed after 87 results, so the 88th dot falls on the next one. One result more than
// fits shows both the break and the count written at it, 87/88.
TEST(TerseReport, FullLineHolds87ResultsAndTheProgress) {
    DrivenRun run(options_with(ReportFormat::Terse, 2));
    run.start(88);
    for (int i = 0; i < 88; ++i) run.test(test_named("t"), TestOutcome::Ok{});
    EXPECT_TRUE(run.finish(0ns));
    EXPECT_EQ(run.text(), "\nrunning 88 tests\n" + std::string(87, '.') + " 87/88\n" +
                              ".\ntest result: ok. 88 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
                              "finished in 0.00s\n\n");
}

// Only an open line is closed with progress, so a failure that comes first follows the heading
// directly. The run is not finished here: the text is compared as it stands after two results,
// with the message "why" not in it.
TEST(TerseReport, FirstResultFailingWritesNoProgressFirst) {
    DrivenRun run(options_with(ReportFormat::Terse, 1));
    run.start(2);
    run.test(test_named("a"), TestOutcome::FailedWithMessage{"why"});
    run.test(test_named("b"), TestOutcome::Ignored{});
    EXPECT_EQ(run.text(), "\nrunning 2 tests\na --- FAILED\ni");
}

// Time-outs are failures the terse form does not list: the section keeps
// its two titles with nothing between.
TEST(TerseReport, TimeOutOnlyGivesAnEmptyFailuresSection) {
    DrivenRun run(options_with(ReportFormat::Terse, 1));
    run.start(1);
    // The run still counts as failed, though the output "late" appears nowhere in the report.
    run.test(test_named("slow"), TestOutcome::TimedOut{}, "late\n", 2s);
    EXPECT_FALSE(run.finish(2s));
    EXPECT_EQ(run.text(),
              "\nrunning 1 test\n"
              "slow --- FAILED\n"
              "\nfailures:\n"
              "\nfailures:\n"
              "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; "
              "finished in 2.00s\n\n");
}

TEST(TerseReport, SingleIgnoredTestNamesItsReason) {
    const harness::TestDescriptor ignored = ignored_test_named("a", "needs a network");
    const std::string summary =
        "\ntest result: ok. 0 passed; 0 failed; 1 ignored; 0 measured; 0 filtered out; finished in 0.00s\n\n";

    DrivenRun alone(options_with(ReportFormat::Terse, 1));
    alone.start(1);
    alone.test(ignored, TestOutcome::Ignored{});
    alone.finish(0ns);
    EXPECT_EQ(alone.text(), "\nrunning 1 test\ni" + summary + "test: a, ignore_message: needs a network\n\n");

    // With another selected test, or without a reason, nothing more.
    DrivenRun with_other(options_with(ReportFormat::Terse, 1));
    // Two tests are announced and only one reports, so a single ignored result is not enough for
    // the extra line. Any text after the summary would make ends_with fail.
    with_other.start(2, 0);
    with_other.test(ignored, TestOutcome::Ignored{});
    with_other.finish(0ns);
    EXPECT_TRUE(with_other.text().ends_with(summary));

    harness::TestDescriptor no_reason = ignored;
    no_reason.ignore_message.reset();
    DrivenRun silent(options_with(ReportFormat::Terse, 1));
    silent.start(1);
    silent.test(no_reason, TestOutcome::Ignored{});
    silent.finish(0ns);
    EXPECT_TRUE(silent.text().ends_with(summary));
}

TEST(TerseReport, ColoursAndNoExecutionTimes) {
    harness::TestOptions options = options_with(ReportFormat::Terse, 2);
    options.color = harness::ColorChoice::Always;
    options.show_output = true;
    // Limits are set and two tests take 5s, yet their results show no time. The 0.00s in the
    // summary comes from finish.
    options.time_limits = harness::TimeLimits{};
    DrivenRun run(options, std::make_unique<MarkerTerminal>());
    run.start(4);
    run.test(test_named("a"), TestOutcome::Ok{}, "", 5s);
    run.test(test_named("b"), TestOutcome::Ignored{});
    run.test(test_named("c"), TestOutcome::Failed{}, "", 5s);
    // A benchmark gets a full line even in the terse form. c's failure has already closed the dots
    // with 2/4, so no progress precedes it, and the throughput of 0 leaves no MB/s figure.
    run.test(test_named("d"), TestOutcome::Bench{{2'000'000.0, 1000.0, 0}});
    EXPECT_FALSE(run.finish(0ns));
    EXPECT_EQ(run.text(),
              "\nrunning 4 tests\n"
              "<2>.</><3>i</> 2/4\n"
              "c --- <1>FAILED</>\n"
              "test d ... <6>bench</>:   2,000,000.00 ns/iter (+/- 1,000.00)\n"
              "\nsuccesses:\n\nsuccesses:\n    a\n"
              "\nfailures:\n\nfailures:\n    c\n"
              "\ntest result: <1>FAILED</>. 1 passed; 1 failed; 1 ignored; 1 measured; 0 filtered out; "
              "finished in 0.00s\n\n");
}

}  // namespace
