// JSON event lines, compared byte for byte and read back with a JSON parser.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "harness/internal/report/json_report.hpp"
#include "report_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using harness::TestOutcome;
using machine_reports::finished;
using machine_reports::integration_test;
using machine_reports::Written;
using Json = nlohmann::ordered_json;

// Each line is one JSON object; the parsed lines, in order.
std::vector<Json> parsed_lines(const std::string& text) {
    std::vector<Json> lines;
    std::istringstream in(text);
    // Json::parse throws on a malformed or blank line, which fails the calling test. getline drops
    // the line break, so a missing final one goes unnoticed here; the byte comparisons catch that.
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

// Plays a whole run in order: start, both tests started, one slow, two results, finish. The byte
// comparison fixes member order and spacing, and the parser then confirms that the escapes are
// valid JSON.
TEST(JsonReport, RunOfAPassingAndAFailingTest) {
    Written out;
    auto report = harness::make_json_report(out.sink());
    harness::RunTally tally;
    tally.total = 2;
    const harness::TestDescriptor a = integration_test("a"), b = integration_test("b");

    ASSERT_TRUE(report->run_start(2, std::nullopt));
    ASSERT_TRUE(report->test_start(a));
    ASSERT_TRUE(report->test_start(b));
    // Writes a "timeout" event, which is only a notice that b is slow: b still gets its result
    // line later. A test that ends as TimedOut is written as "failed" with a reason instead.
    ASSERT_TRUE(report->running_long(b));
    // The output given here must not appear in the expected line, because a passing test's output
    // is written only when show_output is set.
    harness::FinishedTest a_passed = finished(a, TestOutcome::Ok{}, "quiet unless asked\n");
    harness::FinishedTest b_failed = finished(b, TestOutcome::Failed{}, "boom\n");
    ASSERT_TRUE(report->test_result(a_passed, tally));
    ASSERT_TRUE(report->test_result(b_failed, tally));
    // The test fills in the final counts itself before run_finish, which writes them into the
    // closing line.
    tally.passed = 1;
    tally.failed = 1;
    tally.filtered_out = 3;
    // 12345600 ns are 0.0123456 s, the unit of exec_time.
    tally.suite_time = 12345600ns;
    auto passed = report->run_finish(tally);

    ASSERT_TRUE(passed);
    // Two separate answers: the result itself says whether the line could be written, and its
    // value whether the run passed. Here writing worked and the run failed, because one test did.
    EXPECT_FALSE(passed.value());
    EXPECT_EQ(out.text(),
              "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 2 }\n"
              "{ \"type\": \"test\", \"event\": \"started\", \"name\": \"a\" }\n"
              "{ \"type\": \"test\", \"event\": \"started\", \"name\": \"b\" }\n"
              "{ \"type\": \"test\", \"event\": \"timeout\", \"name\": \"b\" }\n"
              "{ \"type\": \"test\", \"name\": \"a\", \"event\": \"ok\" }\n"
              "{ \"type\": \"test\", \"name\": \"b\", \"event\": \"failed\", \"stdout\": \"boom\\n\" }\n"
              "{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 1, \"failed\": 1, \"ignored\": 0, "
              "\"measured\": 0, \"filtered_out\": 3, \"exec_time\": 0.0123456 }\n");
    const std::vector<Json> lines = parsed_lines(out.text());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5]["stdout"], "boom\n");
    // Exact comparison is right here: the parser and the compiler read the same decimal text into
    // the same double.
    EXPECT_EQ(lines[6]["exec_time"].get<double>(), 0.0123456);
}

// A run of no tests counts as passed, even though one test was filtered out.
TEST(JsonReport, EmptyRunAndShuffleSeed) {
    struct Row {
        const char* what;
        std::optional<std::uint64_t> seed;
        std::string started;
    };
    // The largest seed shows that the number stays an integer all the way. Through a double,
    // 18446744073709551615 would become 18446744073709551616.
    const Row rows[] = {
        {"no seed", std::nullopt, "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 0 }\n"},
        {"seed 7", 7, "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 0, \"shuffle_seed\": 7 }\n"},
        {"largest seed", UINT64_MAX,
         "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 0, \"shuffle_seed\": 18446744073709551615 }\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Written out;
        auto report = harness::make_json_report(out.sink());
        harness::RunTally tally;
        tally.filtered_out = 1;
        tally.suite_time = 2s;
        ASSERT_TRUE(report->run_start(0, row.seed));
        auto passed = report->run_finish(tally);
        ASSERT_TRUE(passed);
        EXPECT_TRUE(passed.value());
        EXPECT_EQ(out.text(), row.started +
                                  "{ \"type\": \"suite\", \"event\": \"ok\", \"passed\": 0, \"failed\": 0, \"ignored\": 0, "
                                  "\"measured\": 0, \"filtered_out\": 1, \"exec_time\": 2 }\n");
        const std::vector<Json> lines = parsed_lines(out.text());
        ASSERT_EQ(lines.size(), 2u);
        // The parsed lines are const, and the library's const operator[] requires the key to
        // exist, so the row without a seed must not be looked up. The byte comparison has already
        // shown that the member is absent.
        if (row.seed) {
            EXPECT_EQ(lines[0]["shuffle_seed"].get<std::uint64_t>(), *row.seed);
        }
    }
}

TEST(JsonReport, ResultLineOfEachOutcome) {
    // Only the message is set, not the ignore flag: the outcome passed with the result makes the
    // line "ignored", and the descriptor supplies its message.
    harness::TestDescriptor ignored_with_message = integration_test("i");
    ignored_with_message.ignore_message = "needs a \"real\" tool";
    struct Row {
        const char* what;
        harness::FinishedTest result;
        // Matters for passing tests only: the failing, timed-out and ignored rows leave it false
        // and still expect their output.
        bool show_output;
        // Without the line break, which the comparison adds.
        std::string line;
        const char* member;     // read back through the parser...
        std::string expected;   // ...and compared with the unescaped text
    };
    // The optional members keep a fixed order: exec_time, stdout, then reason or message. A
    // throughput of 0 leaves out mib_per_second, and the fourth benchmark figure (99999 or 3) is
    // never written. Valid UTF-8 passes through as it is, control characters and DEL are escaped,
    // and the invalid byte FF turns into the replacement character EF BF BD.
    const Row rows[] = {
        {"ok with output, not shown", finished(integration_test("a"), TestOutcome::Ok{}, "x"), false,
         R"({ "type": "test", "name": "a", "event": "ok" })", "event", "ok"},
        {"ok with output, shown", finished(integration_test("a"), TestOutcome::Ok{}, "x\n", 250ms), true,
         R"({ "type": "test", "name": "a", "event": "ok", "exec_time": 0.25, "stdout": "x\n" })", "stdout", "x\n"},
        {"failing without output", finished(integration_test("b"), TestOutcome::Failed{}), false,
         R"({ "type": "test", "name": "b", "event": "failed" })", "event", "failed"},
        {"message with quote, backslash and line break",
         finished(integration_test("b"), TestOutcome::FailedWithMessage{"say \"hi\" C:\\x\nnext"}, "out"), false,
         R"({ "type": "test", "name": "b", "event": "failed", "stdout": "out", "message": "say \"hi\" C:\\x\nnext" })",
         "message", "say \"hi\" C:\\x\nnext"},
        {"time-out without output", finished(integration_test("b"), TestOutcome::TimedOut{}), false,
         R"({ "type": "test", "name": "b", "event": "failed", "reason": "time limit exceeded" })", "reason",
         "time limit exceeded"},
        {"time-out with time and output", finished(integration_test("b"), TestOutcome::TimedOut{}, "slow", 2s), false,
         R"({ "type": "test", "name": "b", "event": "failed", "exec_time": 2, "stdout": "slow", "reason": "time limit exceeded" })",
         "stdout", "slow"},
        {"ignored with message and output", finished(ignored_with_message, TestOutcome::Ignored{}, "o"), false,
         R"({ "type": "test", "name": "i", "event": "ignored", "stdout": "o", "message": "needs a \"real\" tool" })",
         "message", "needs a \"real\" tool"},
        {"ignored without message", finished(integration_test("i"), TestOutcome::Ignored{}), false,
         R"({ "type": "test", "name": "i", "event": "ignored" })", "event", "ignored"},
        {"non-ASCII name unchanged", finished(integration_test("gr\xC3\xBC\xC3\x9F/\xE2\x98\x83"), TestOutcome::Ok{}),
         false, "{ \"type\": \"test\", \"name\": \"gr\xC3\xBC\xC3\x9F/\xE2\x98\x83\", \"event\": \"ok\" }", "name",
         "gr\xC3\xBC\xC3\x9F/\xE2\x98\x83"},
        {"output with ESC, DEL, CR and invalid UTF-8",
         finished(integration_test("b"), TestOutcome::Failed{}, "\x1b[31mred\x7f\r\n\xFF"), false,
         "{ \"type\": \"test\", \"name\": \"b\", \"event\": \"failed\", \"stdout\": \"\\u001b[31mred\\u007f\\r\\n\xEF\xBF\xBD\" }",
         "stdout", "\x1b[31mred\x7f\r\n\xEF\xBF\xBD"},
        {"benchmark without throughput",
         finished(integration_test("sum"), TestOutcome::Bench{{1234.5, 10, 0, 99999}}), false,
         R"({ "type": "bench", "name": "sum", "median": 1234.5, "deviation": 10 })", "type", "bench"},
        {"benchmark with throughput", finished(integration_test("sum"), TestOutcome::Bench{{0.5, 0.25, 812, 3}}), false,
         R"({ "type": "bench", "name": "sum", "median": 0.5, "deviation": 0.25, "mib_per_second": 812 })", "name",
         "sum"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new sink, report and tally for each row, so that the text holds this row's line and
        // nothing from the one before.
        Written out;
        auto report = harness::make_json_report(out.sink());
        harness::RunTally tally;
        tally.show_output = row.show_output;
        harness::FinishedTest result = row.result;
        ASSERT_TRUE(report->test_result(result, tally));
        EXPECT_EQ(out.text(), row.line + "\n");
        const std::vector<Json> lines = parsed_lines(out.text());
        ASSERT_EQ(lines.size(), 1u);
        // The chosen member has to be a string, since get<std::string>() throws on a number. That
        // is why the benchmark rows read back "type" and "name" and not the median.
        EXPECT_EQ(lines[0][row.member].get<std::string>(), row.expected);
    }
}

TEST(JsonReport, Listing) {
    harness::TestDescriptor check = integration_test("stream_and_hook_check_deliver_exactly_once");
    // The backslash must come out escaped but otherwise unchanged; the path is not rewritten with
    // forward slashes.
    check.source_path = "tests\\stream_hook_race.cpp";
    check.start_line = 117;
    check.start_col = 4;
    check.end_line = 117;
    check.end_col = 46;
    harness::TestDescriptor ignored = integration_test("slow");
    ignored.ignore = true;
    ignored.ignore_message = "a \"quoted\" \\ reason";
    // The line and column fields are left at their defaults and are expected as 0, not left out.
    ignored.source_path = "a/b.cpp";

    Written out;
    auto report = harness::make_json_report(out.sink());
    ASSERT_TRUE(report->discovery_start());
    ASSERT_TRUE(report->test_discovered(check, "test"));
    // The second argument becomes the line's "type", so a benchmark is told from a test there and
    // not in the event.
    ASSERT_TRUE(report->test_discovered(ignored, "benchmark"));
    // The total is worked out as tests plus benchmarks, 1 + 1 = 2. Ignored entries are not added,
    // as they are already counted under their own kind.
    ASSERT_TRUE(report->discovery_finish({.tests = 1, .benchmarks = 1, .ignored = 1}));

    EXPECT_EQ(out.text(),
              "{ \"type\": \"suite\", \"event\": \"discovery\" }\n"
              "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"stream_and_hook_check_deliver_exactly_once\", "
              "\"ignore\": false, \"ignore_message\": \"\", \"source_path\": \"tests\\\\stream_hook_race.cpp\", "
              "\"start_line\": 117, \"start_col\": 4, \"end_line\": 117, \"end_col\": 46 }\n"
              "{ \"type\": \"benchmark\", \"event\": \"discovered\", \"name\": \"slow\", \"ignore\": true, "
              "\"ignore_message\": \"a \\\"quoted\\\" \\\\ reason\", \"source_path\": \"a/b.cpp\", "
              "\"start_line\": 0, \"start_col\": 0, \"end_line\": 0, \"end_col\": 0 }\n"
              "{ \"type\": \"suite\", \"event\": \"completed\", \"tests\": 1, \"benchmarks\": 1, \"total\": 2, "
              "\"ignored\": 1 }\n");
    const std::vector<Json> lines = parsed_lines(out.text());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1]["source_path"], "tests\\stream_hook_race.cpp");
    EXPECT_EQ(lines[2]["ignore_message"], "a \"quoted\" \\ reason");
}

// Uses a sink of its own in place of the fixture's, to see each write separately and to make
// writing fail on demand.
TEST(JsonReport, EachLineIsOneWriteAndAnOutputErrorComesBack) {
    auto pieces = std::make_shared<std::vector<std::string>>();
    // Captured by reference so that the test can switch to failing after the sink has been moved
    // into the report. It is declared before the report and so outlives it.
    bool fail = false;
    harness::ReportSink sink(
        [pieces, &fail](std::string_view piece) -> harness::OutputResult {
            if (fail) return platform::Unexpected{platform::make_error(platform::ErrorKind::BrokenPipe, "disk full")};
            pieces->emplace_back(piece);
            return {};
        },
        nullptr);
    auto report = harness::make_json_report(std::move(sink));
    harness::RunTally tally;
    ASSERT_TRUE(report->run_start(1, std::nullopt));
    harness::FinishedTest failed = finished(integration_test("b"), TestOutcome::Failed{}, "a\nb\n");
    ASSERT_TRUE(report->test_result(failed, tally));
    // Two calls, two pieces. The line breaks inside the test's output are escaped and do not split
    // its line into several writes.
    ASSERT_EQ(pieces->size(), 2u);
    EXPECT_EQ((*pieces)[1], "{ \"type\": \"test\", \"name\": \"b\", \"event\": \"failed\", \"stdout\": \"a\\nb\\n\" }\n");

    fail = true;
    auto result = report->test_start(integration_test("c"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "disk full");
    // False here means that the closing line could not be written. A run with failed tests would
    // instead give a true result holding false, and this tally has no failures anyway.
    EXPECT_FALSE(report->run_finish(tally));
}

}  // namespace
