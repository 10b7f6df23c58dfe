// The pretty report, byte for byte.
#include <gtest/gtest.h>

#include "report_driver.hpp"

namespace {

using namespace report_test;
using harness::ReportFormat;
using harness::TestOutcome;

// The text must be the same for both thread counts, although with one thread the name is written
// earlier than its result. Test "a" captured nothing and passed, so only "b" gets an output block
// and a line in the list of failed names.
TEST(PrettyReport, PassAndFailureWithCapturedOutputOnOneOrSeveralThreads) {
    for (std::uint64_t threads : {1, 2}) {
        DrivenRun run(options_with(ReportFormat::Pretty, threads));
        run.start(2);
        run.test(test_named("a"), TestOutcome::Ok{});
        run.test(test_named("b"), TestOutcome::Failed{}, "line one\nline two\n");
        EXPECT_FALSE(run.finish(10ms));
        EXPECT_EQ(run.text(),
                  "\nrunning 2 tests\n"
                  "test a ... ok\n"
                  "test b ... FAILED\n"
                  "\nfailures:\n"
                  "\n---- b stdout ----\nline one\nline two\n"
                  "\n"
                  "\nfailures:\n"
                  "    b\n"
                  "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; "
                  "finished in 0.01s\n\n")
            << threads << " thread(s)";
    }
}

TEST(PrettyReport, EmptyRunStillSummarises) {
    DrivenRun run(options_with(ReportFormat::Pretty, 1));
    // The second argument is the filtered-out count, which shows up only in the summary. The 3 ms
    // suite time rounds to 0.00s at two decimals.
    run.start(0, 1);
    EXPECT_TRUE(run.finish(3ms));
    EXPECT_EQ(run.text(),
              "\nrunning 0 tests\n"
              "\ntest result: ok. 0 passed; 0 failed; 0 ignored; 0 measured; 1 filtered out; finished in 0.00s\n\n");
}

TEST(PrettyReport, RunStartLine) {
    struct Case {
        std::size_t count;
        std::optional<std::uint64_t> seed;
        std::string expected;
    };
    // Only a count of exactly 1 takes the singular "test", so 0 reads "0 tests". The seed is
    // mentioned only when one is set.
    for (const Case& c : {Case{0, {}, "\nrunning 0 tests\n"}, Case{1, {}, "\nrunning 1 test\n"},
                          Case{2, {}, "\nrunning 2 tests\n"},
                          Case{1, 42, "\nrunning 1 test (shuffle seed: 42)\n"}}) {
        DrivenRun run(options_with(ReportFormat::Pretty, 1));
        run.start(c.count, 0, c.seed);
        EXPECT_EQ(run.text(), c.expected);
    }
}

// Single-threaded the name is out before the test runs, so that a test's
// own output (capture off) shows which test it belongs to.
TEST(PrettyReport, NameLineGoesOutWhenTheTestStartsOnlyWhenSingleThreaded) {
    DrivenRun single(options_with(ReportFormat::Pretty, 1));
    single.start(1);
    single.event(harness::RunEvent::TestWaiting{test_named("a")});
    // The last piece is the name without a line break, and the result will complete the line
    // later.
    EXPECT_EQ(single.output().pieces.back(), "test a ... ");

    DrivenRun multi(options_with(ReportFormat::Pretty, 2));
    multi.start(1);
    multi.event(harness::RunEvent::TestWaiting{test_named("a")});
    // With two threads the waiting event writes nothing. Names written at the start would
    // interleave when several tests run at once, so the whole line waits for the result.
    EXPECT_EQ(multi.text(), "\nrunning 1 test\n");
}

// A result line is passed on whole, colour escapes and time suffix included,
// so that nothing can come between its pieces.
TEST(PrettyReport, ResultLineIsPassedOnInOnePiece) {
    const auto limits = harness::TimeLimits{};
    for (std::uint64_t threads : {1, 2}) {
        harness::TestOptions options = options_with(ReportFormat::Pretty, threads);
        options.color = harness::ColorChoice::Always;
        options.time_limits = limits;
        DrivenRun run(options, std::make_unique<MarkerTerminal>());
        run.start(1);
        // The "running 1 test" header is dropped here, so that the pieces compared below belong to
        // the result line alone.
        run.output().pieces.clear();
        // 121 s is past the 120 s critical threshold for a test of unknown type, so the time
        // suffix is coloured too. That gives the line two colour changes, each of which could have
        // split it.
        run.test(test_named("a"), TestOutcome::Ok{}, {}, harness::ExecTime(std::chrono::seconds(121)));
        const std::string rest = "<2>ok</><1> <121.000s></>\n";
        // With one thread the name went out at the waiting event, so two pieces are expected: the
        // name, then all the rest. With two threads there is a single piece holding both.
        const std::vector<std::string> expected =
            threads == 1 ? std::vector<std::string>{"test a ... ", rest} : std::vector<std::string>{"test a ... " + rest};
        EXPECT_EQ(run.output().pieces, expected) << threads << " threads";
    }
}

TEST(PrettyReport, ResultWordsModeWordsAndColours) {
    harness::TestDescriptor plain = test_named("t");
    harness::TestDescriptor with_message = test_named("t");
    with_message.ignore_message = "needs a network";
    harness::TestDescriptor should_panic = test_named("t");
    should_panic.should_panic.kind = harness::ShouldPanic::Kind::YesWithMessage;
    // This copy keeps the should-panic setting and is also ignored. Its expected line has no " -
    // should panic", because the mode word is left out for an ignored test.
    harness::TestDescriptor ignored_should_panic = should_panic;
    ignored_should_panic.ignore = true;
    harness::TestDescriptor compile_fail = test_named("t");
    compile_fail.compile_fail = true;
    harness::TestDescriptor no_run = test_named("t");
    no_run.no_run = true;

    struct Case {
        harness::TestDescriptor descriptor;
        TestOutcome outcome;
        std::string line;
    };
    // Each row gives the whole line for one outcome or mode. The reason "why" of a failure is
    // absent from its line, as it belongs in the closing section, whereas an ignore message is
    // shown at once. Only the result word stands between the colour marks, so the mode word and
    // the benchmark figures stay plain.
    const Case cases[] = {
        {plain, TestOutcome::Ok{}, "test t ... <2>ok</>\n"},
        {plain, TestOutcome::Failed{}, "test t ... <1>FAILED</>\n"},
        {plain, TestOutcome::FailedWithMessage{"why"}, "test t ... <1>FAILED</>\n"},
        {plain, TestOutcome::TimedOut{}, "test t ... <1>FAILED (time limit exceeded)</>\n"},
        {plain, TestOutcome::Ignored{}, "test t ... <3>ignored</>\n"},
        {with_message, TestOutcome::Ignored{}, "test t ... <3>ignored, needs a network</>\n"},
        {plain, TestOutcome::Bench{{1234.5, 0.5, 0}}, "test t ... <6>bench</>:       1,234.50 ns/iter (+/- 0.50)\n"},
        {should_panic, TestOutcome::Ok{}, "test t - should panic ... <2>ok</>\n"},
        {ignored_should_panic, TestOutcome::Ignored{}, "test t ... <3>ignored</>\n"},
        {compile_fail, TestOutcome::Ok{}, "test t - compile fail ... <2>ok</>\n"},
        {no_run, TestOutcome::Ok{}, "test t - compile ... <2>ok</>\n"},
    };
    for (const Case& c : cases) {
        // Two threads make the name and the result arrive together at the finish, so each row can
        // be compared as one line.
        harness::TestOptions options = options_with(ReportFormat::Pretty, 2);
        options.color = harness::ColorChoice::Always;
        DrivenRun run(options, std::make_unique<MarkerTerminal>());
        run.start(1);
        run.output().bytes.clear();
        run.test(c.descriptor, c.outcome);
        EXPECT_EQ(run.text(), c.line);
    }
}

TEST(PrettyReport, ExecutionTimeSuffixAndItsColourAtTheThresholds) {
    harness::TestDescriptor unit = test_named("u");
    unit.test_type = harness::TestType::Unit;  // warn 50 ms, critical 100 ms
    harness::TestDescriptor unknown = test_named("u");  // warn 60 s, critical 120 s
    struct Case {
        harness::TestDescriptor descriptor;
        std::optional<harness::ExecTime> time;
        std::string suffix;
    };
    // Both thresholds are inclusive: 50 ms already warns and 100 ms is already critical. The
    // comparison uses the exact duration and not the printed one: 49'999'999 ns prints as 0.050s,
    // just like 50 ms, but stays uncoloured because it is one nanosecond short.
    const Case cases[] = {
        {unit, std::nullopt, ""},
        {unit, 12ms, " <0.012s>"},
        {unit, 49'999'999ns, " <0.050s>"},
        {unit, 50ms, "<3> <0.050s></>"},
        {unit, 99ms, "<3> <0.099s></>"},
        {unit, 100ms, "<1> <0.100s></>"},
        {unknown, 59s, " <59.000s>"},
        {unknown, 60s, "<3> <60.000s></>"},
        {unknown, 120s, "<1> <120.000s></>"},
    };
    for (const Case& c : cases) {
        harness::TestOptions options = options_with(ReportFormat::Pretty, 2);
        options.color = harness::ColorChoice::Always;
        // The thresholds are spelled out instead of taken from the environment, so the expected
        // colours do not depend on where the test runs.
        options.time_limits = harness::TimeLimits{false, harness::default_unit_thresholds,
                                                  harness::default_integration_thresholds,
                                                  harness::default_documentation_thresholds};
        DrivenRun run(options, std::make_unique<MarkerTerminal>());
        run.start(1);
        run.output().bytes.clear();
        run.test(c.descriptor, TestOutcome::Ok{}, "", c.time);
        // The word "ok" keeps its own colour in every row. A time over the critical threshold
        // changes the colour of the suffix and not the outcome.
        EXPECT_EQ(run.text(), "test u ... <2>ok</>" + c.suffix + "\n");
    }

    // Without time limits no time is shown, even when one was measured.
    DrivenRun run(options_with(ReportFormat::Pretty, 2));
    run.start(1);
    run.test(unit, TestOutcome::Ok{}, "", 12ms);
    EXPECT_EQ(run.text(), "\nrunning 1 test\ntest u ... ok\n");
}

TEST(PrettyReport, ClosingSections) {
    harness::TestOptions options = options_with(ReportFormat::Pretty, 2);
    // This setting brings in the "successes" sections. "quiet" printed nothing, so the heading for
    // outputs is followed directly by the heading for names.
    options.show_output = true;
    DrivenRun run(options);
    run.start(6);
    // Finishing order differs from name order; the outputs keep it, the
    // names do not.
    run.test(test_named("quiet"), TestOutcome::Ok{});
    // The missing line break is added by the report, otherwise the next heading would start on the
    // same line as this output.
    run.test(test_named("z"), TestOutcome::Failed{}, "no line break");
    // The reason given by the harness is appended to the captured text as a "note:" line.
    run.test(test_named("m"), TestOutcome::FailedWithMessage{"expected a failure"}, "said\n");
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one. The byte 0xFF is never valid in UTF-8 and is written as U+FFFD, the bytes EF BF BD.
    run.test(test_named("bad_bytes"), TestOutcome::Failed{}, "a\xff" "b\n");
    // A timed-out test gets sections of its own, apart from the other failures, yet it counts as
    // failed in the summary: z, m, bad_bytes, slow and empty make 5.
    run.test(test_named("slow"), TestOutcome::TimedOut{}, "late\n");
    // A failure without output has no block among the outputs but must still appear in the list of
    // names.
    run.test(test_named("empty"), TestOutcome::Failed{});
    run.output().bytes.clear();
    EXPECT_FALSE(run.finish(1500ms));
    // The outputs stand in finishing order z, m, bad_bytes, while the names are sorted: bad_bytes,
    // empty, m, z. The 1500 ms suite time is printed as 1.50s.
    EXPECT_EQ(run.text(),
              "\nsuccesses:\n"
              "\nsuccesses:\n"
              "    quiet\n"
              "\nfailures:\n"
              "\n---- z stdout ----\nno line break\n"
              "---- m stdout ----\nsaid\nnote: expected a failure\n"
              "---- bad_bytes stdout ----\na\xEF\xBF\xBD" "b\n\n"
              "\nfailures:\n"
              "    bad_bytes\n"
              "    empty\n"
              "    m\n"
              "    z\n"
              "\nfailures (time limit exceeded):\n"
              "\n---- slow stdout ----\nlate\n\n"
              "\nfailures (time limit exceeded):\n"
              "    slow\n"
              "\ntest result: FAILED. 1 passed; 5 failed; 0 ignored; 0 measured; 0 filtered out; "
              "finished in 1.50s\n\n");
}

TEST(PrettyReport, SummaryIsColouredAndNoIgnoredLineIsWritten) {
    const harness::TestDescriptor ignored = ignored_test_named("a", "later");
    harness::TestOptions options = options_with(ReportFormat::Pretty, 1);
    options.color = harness::ColorChoice::Always;
    DrivenRun run(options, std::make_unique<MarkerTerminal>());
    run.start(1);
    run.test(ignored, TestOutcome::Ignored{});
    run.output().bytes.clear();
    // An ignored test does not fail the run, so finish returns true. The summary counts it without
    // naming it or repeating its reason, and only the word "ok" is coloured.
    EXPECT_TRUE(run.finish(0ns));
    EXPECT_EQ(run.text(),
              "\ntest result: <2>ok</>. 0 passed; 0 failed; 1 ignored; 0 measured; 0 filtered out; "
              "finished in 0.00s\n\n");
}

TEST(PrettyReport, LongRunningNotice) {
    DrivenRun run(options_with(ReportFormat::Pretty, 2));
    run.start(1);
    // Clearing the header leaves the notice alone in the text. It is a complete line, so it can
    // appear between the result lines of other tests.
    run.output().bytes.clear();
    run.event(harness::RunEvent::TestRunningLong{test_named("slow")});
    EXPECT_EQ(run.text(), "test slow has been running for over 60 seconds\n");
}

// The parameter type is what makes an entry a benchmark. The two bodies are empty because no test
// here runs them; the events are sent by hand.
void bench_body(harness::Bencher&) {}
void test_body() {}

// Only entries run as benchmarks are padded, to the longest benchmark name.
TEST(PrettyReport, BenchmarkNamesArePaddedOnlyInBenchmarkMode) {
    const harness::RegisteredTest table[] = {
        {test_named("b"), &bench_body},
        {test_named("longest_bench"), &bench_body},
        {test_named("t"), &test_body},
    };
    // "longest_bench" has 13 characters, and "t" does not count towards the width because it is
    // not a benchmark.
    EXPECT_EQ(harness::name_width(table), 13u);
    for (bool bench_mode : {true, false}) {
        harness::TestOptions options = options_with(ReportFormat::Pretty, 1);
        options.run_benchmarks = bench_mode;
        // The table has to be passed here, because DrivenRun takes the name width from it; the
        // default empty table would give the report no benchmark names to measure.
        DrivenRun run(options, nullptr, table);
        run.start(2);
        run.output().bytes.clear();
        run.event(harness::RunEvent::TestWaiting{test_named("b")});
        // The third figure is the throughput, written as " = 12 MB/s". In the rows of other tests
        // it is 0 and that part is left out.
        run.finish_test(test_named("b"), TestOutcome::Bench{{7.5, 1, 12}});
        run.test(test_named("t"), TestOutcome::Ignored{});
        // In benchmark mode "b" is filled up with 12 spaces to the width of 13, so the figures of
        // all benchmarks line up. The plain test "t" stays unpadded in both modes.
        EXPECT_EQ(run.text(), std::string(bench_mode ? "test b             ... " : "test b ... ") +
                                  "bench:           7.50 ns/iter (+/- 1.00) = 12 MB/s\n"
                                  "test t ... ignored\n");
    }
}

}  // namespace
