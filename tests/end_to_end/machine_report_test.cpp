// The JSON and JUnit reports of real runs of the sample suite: every
// outcome, listings, an empty run, a shuffle seed, shown output, time
// limits, and output and messages that must be escaped. Each report is
// compared byte for byte and read back by a real parser.
#include <gtest/gtest.h>

#include <string>

#include "machine_report_case.hpp"
#include "run_case.hpp"
#include "sample_texts.hpp"

namespace {

using e2e::MachineCase;
using e2e::MachineFormat;
using e2e::sample::program;
using e2e::sample::test_count;

std::string count(int n) { return std::to_string(n); }

// The suite's sources as the compiler saw them, for failure positions.
std::string source(const std::string& file) { return std::string(SAMPLE_SUITE_SOURCE_DIR) + "/" + file; }

// JSON event lines.
std::string suite_started(int tests, const std::string& seed = "") {
    // The seed is text but goes in without quotes, as a JSON number: suite_started(1, "7") ends in
    // "test_count": 1, "shuffle_seed": 7 }. An empty seed leaves the member out altogether.
    return "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": " + count(tests) +
           (seed.empty() ? "" : ", \"shuffle_seed\": " + seed) + " }\n";
}
// Here the event comes before the name; in result() the name comes before the event. The byte
// comparison depends on this difference, and so does e2e::result_event, which tells the two kinds
// of line apart by it.
std::string started(const std::string& name) {
    return "{ \"type\": \"test\", \"event\": \"started\", \"name\": \"" + name + "\" }\n";
}
// `members` as written after the event member, each with its leading ", ".
std::string result(const std::string& name, const std::string& event, const std::string& members = "") {
    // The members go in as they are, so their values must already be escaped for JSON. For
    // ignore_with_reason, the text , "message": "needs a network" lands between the event and the
    // closing brace.
    return "{ \"type\": \"test\", \"name\": \"" + name + "\", \"event\": \"" + event + "\"" + members + " }\n";
}
// Puts the result directly after the start, which fits only tests that run one at a time. With
// more threads another test's lines could come between the two, so rows with several tests ask for
// one test thread.
std::string ran(const std::string& name, const std::string& event, const std::string& members = "") {
    return started(name) + result(name, event, members);
}
// The T is written bare, just as mask_machine_figures leaves it in the masked report; the quotes
// needed for parsing are added later, to a copy. The counts follow the order of the members, with
// ok or failed chosen by the first argument.
std::string suite_finished(bool ok, int passed, int failed, int ignored, int measured, int filtered_out) {
    return "{ \"type\": \"suite\", \"event\": \"" + std::string(ok ? "ok" : "failed") + "\", \"passed\": " +
           count(passed) + ", \"failed\": " + count(failed) + ", \"ignored\": " + count(ignored) +
           ", \"measured\": " + count(measured) + ", \"filtered_out\": " + count(filtered_out) +
           ", \"exec_time\": T }\n";
}

// JUnit pieces.
std::string testsuite(int failures, int tests, int skipped) {
    // The arguments follow the order of the attributes, failures before tests: testsuite(4, 11, 2)
    // stands for 4 failures among 11 tests, 2 of them skipped. The space before the closing
    // bracket is part of the compared bytes.
    return "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" + count(failures) +
           "\" tests=\"" + count(tests) + "\" skipped=\"" + count(skipped) + "\" >";
}
// Defined ahead of the expected documents that use it: namespace-scope strings of one source file
// that are built at run time are initialized in the order of their definitions, so a later place
// would have them read it before it is constructed.
const std::string testsuite_end = "<system-out/><system-err/></testsuite></testsuites>\n";
// The default time is compared literally, since times are masked only in rows marked timed. Those
// rows pass "T" instead, where the cases carry measured values.
std::string passed_case(const std::string& name, const std::string& time = "0") {
    return "<testcase classname=\"root\" name=\"" + name + "\" time=\"" + time + "\"/>";
}
// The inner markup is inserted unescaped, so callers pass finished elements. Where a case has
// both, the failure element goes before system-out.
std::string case_with(const std::string& name, const std::string& inside, const std::string& time = "0") {
    return "<testcase classname=\"root\" name=\"" + name + "\" time=\"" + time + "\">" + inside + "</testcase>";
}
// Takes finished CDATA sections and character references, not plain text; the escaping under test
// is spelled out by each caller.
std::string system_out(const std::string& cdata) { return "<system-out>" + cdata + "</system-out>"; }

// What escape_awkward_output prints, as each report carries it: invalid
// UTF-8 becomes U+FFFD in both; JSON escapes the control characters, XML
// cannot hold an escape character at all and gets U+FFFD in its place.
const std::string awkward_json = R"(ends ]]> and opens <?pi?>\r\n\u001b[31mred\u001b[0m \"quoted\" back\\slash\ncaf)"
                                 "\xC3\xA9"
                                 " then "
                                 "\xEF\xBF\xBD"
                                 R"( alone\n)";
// A CDATA section cannot contain its own end mark, so ]]> is divided over two sections, as ]]]]>
// and then a new section that begins with the bracket. The opening of <?pi?> is divided in the
// same way. Line breaks stand between sections as &#xD; and &#xA;, and the final one is followed
// by an empty section.
const std::string awkward_cdata =
    "<![CDATA[ends ]]]]><![CDATA[> and opens <]]><![CDATA[?pi?>]]>&#xD;&#xA;<![CDATA["
    "\xEF\xBF\xBD"
    "[31mred"
    "\xEF\xBF\xBD"
    "[0m \"quoted\" back\\slash]]>&#xA;<![CDATA[caf\xC3\xA9 then "
    "\xEF\xBF\xBD"
    " alone]]>&#xA;<![CDATA[]]>";

// The decoded form, with real line breaks and plain quotes, for comparison with a parsed message.
// The expected reports spell the same text out again in their own escapes: \n and \" in JSON,
// &#xA; and &quot; in JUnit.
const std::string differs_message = "panic did not contain expected string\n      panic message: \"bang\"\n"
                                    " expected substring: \"boom\"";
// Has no quotes, line breaks or markup characters, so the same string fits both formats unescaped.
// Its path starts at tests/, without the directory that source() puts in front of the positions in
// panic texts.
const std::string missing_message =
    "test did not panic as expected at tests/suites/sample/sample_should_panic.cpp:21:14";

// One test thread, so that events come in list order; every outcome but
// the time-out and the benchmark (rows of their own).
const std::vector<std::string> every_outcome = {"--test-threads", "1", "escape_", "fail_", "ignore_", "panic_", "pass_"};

// Eleven tests are selected: 5 pass, 4 fail and 2 are ignored, and the rest of the suite counts as
// filtered out. Without --show-output only failed tests carry their stdout, so
// escape_awkward_output and pass_prints show none. A double backslash before n here is the
// two-character JSON escape in the report, and (TID) is what masking leaves of the thread number.
const std::string every_outcome_json =
    suite_started(11) + ran("escape_awkward_output", "ok") +
    ran("fail_assert_eq", "failed",
        ", \"stdout\": \"comparing the sum\\n\\nthread 'fail_assert_eq' (TID) panicked at " +
            source("sample_failing.cpp:13:23") +
            ":\\nassertion `left == right` failed: the sum is off\\n  left: 2\\n right: 3\\n"
            "note: run with `BACKTRACE=1` environment variable to display a backtrace\\n\"") +
    ran("fail_returns_status", "failed", ", \"stdout\": \"returning 2\\n\"") + ran("ignore_plain", "ignored") +
    ran("ignore_with_reason", "ignored", ", \"message\": \"needs a network\"") + ran("panic_expected", "ok") +
    ran("panic_expected_text_differs", "failed",
        ", \"stdout\": \"\\nthread 'panic_expected_text_differs' (TID) panicked at " +
            source("sample_should_panic.cpp:17:18") +
            ":\\nbang\\n\", \"message\": \"panic did not contain expected string\\n      panic message: "
            "\\\"bang\\\"\\n expected substring: \\\"boom\\\"\"") +
    ran("panic_expected_text_matches", "ok") +
    ran("panic_missing", "failed", ", \"message\": \"" + missing_message + "\"") + ran("pass_prints", "ok") +
    ran("pass_simple", "ok") + suite_finished(false, 5, 4, 2, 0, test_count - 11);

// The header counts 11 tests but only nine cases follow: the two ignored tests appear in the
// skipped count alone. A blank line in the output gives two references in a row, as after
// "comparing the sum", while a line break at the very start is preceded by an empty section, as in
// panic_expected_text_differs.
const std::string every_outcome_junit =
    testsuite(4, 11, 2) + passed_case("escape_awkward_output") +
    case_with("fail_assert_eq",
              "<failure type=\"assert\"/>" +
                  system_out("<![CDATA[comparing the sum]]>&#xA;&#xA;<![CDATA[thread 'fail_assert_eq' (TID) "
                             "panicked at " +
                             source("sample_failing.cpp:13:23") +
                             ":]]>&#xA;<![CDATA[assertion `left == right` failed: the sum is off]]>&#xA;"
                             "<![CDATA[  left: 2]]>&#xA;<![CDATA[ right: 3]]>&#xA;<![CDATA[note: run with "
                             "`BACKTRACE=1` environment variable to display a backtrace]]>&#xA;<![CDATA[]]>")) +
    case_with("fail_returns_status",
              "<failure type=\"assert\"/>" + system_out("<![CDATA[returning 2]]>&#xA;<![CDATA[]]>")) +
    passed_case("panic_expected") +
    // The message's quotes and line breaks as character references: the
    // document stays one line.
    case_with("panic_expected_text_differs",
              "<failure message=\"panic did not contain expected string&#xA;      panic message: &quot;bang&quot;"
              "&#xA; expected substring: &quot;boom&quot;\" type=\"assert\"/>" +
                  system_out("<![CDATA[]]>&#xA;<![CDATA[thread 'panic_expected_text_differs' (TID) panicked at " +
                             source("sample_should_panic.cpp:17:18") +
                             ":]]>&#xA;<![CDATA[bang]]>&#xA;<![CDATA[]]>")) +
    passed_case("panic_expected_text_matches") +
    case_with("panic_missing", "<failure message=\"" + missing_message + "\" type=\"assert\"/>") +
    passed_case("pass_prints") + passed_case("pass_simple") + testsuite_end;

// Selects three passing tests. Two have output to show; pass_simple has none, so its result has no
// stdout member and its JUnit case stays a single empty element.
const std::vector<std::string> shown = {"--show-output", "--test-threads", "1", "escape_", "pass_"};

// A critical time of 0 ms: every timed test takes at least that long, so
// both pass_ tests time out, one with captured output and one without.
const std::vector<std::string> timed_out = {"--ensure-time", "--test-threads", "1", "pass_"};
// Goes to the program through the row's env, to which run_machine adds the unlock on a copy, so
// both time-limit rows can share this list.
const e2e::EnvList zero_limits = {{"TEST_TIME_UNIT", "0,0"}};

// The filters pick two benchmarks and one test. In a --bench run the test is ignored, so the
// expected totals are 1 ignored and 2 measured, with none passed.
const std::vector<std::string> benchmarks = {"--bench", "--test-threads", "1", "bench_", "pass_simple"};

// Has no state of its own: each row starts the program afresh, so rows do not depend on one
// another or on their order.
class SampleMachineReport : public ::testing::TestWithParam<MachineCase> {};

TEST_P(SampleMachineReport, PrintsEveryByteAndReadsBack) { e2e::expect_machine_run(program, GetParam()); }

// Rows with a failed test expect status 101, the others 0, even when no test matches. In the
// listing, columns span the test's name: bench_nothing has 13 characters, so it runs from 15 to
// 28. Moving a test within the sample sources therefore changes these rows, as it does the panic
// positions. The timed flag matters only for JUnit, since exec_time is masked in each run. Labels
// become GoogleTest names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, SampleMachineReport,
    ::testing::Values(
        MachineCase{"json_every_outcome", MachineFormat::Json, every_outcome, {}, 101, every_outcome_json},
        MachineCase{"junit_every_outcome", MachineFormat::Junit, every_outcome, {}, 101, every_outcome_junit},
        MachineCase{"json_show_output", MachineFormat::Json, shown, {}, 0,
                    suite_started(3) + ran("escape_awkward_output", "ok", ", \"stdout\": \"" + awkward_json + "\"") +
                        ran("pass_prints", "ok", ", \"stdout\": \"hello from pass_prints\\n\"") +
                        ran("pass_simple", "ok") + suite_finished(true, 3, 0, 0, 0, test_count - 3)},
        MachineCase{"junit_show_output", MachineFormat::Junit, shown, {}, 0,
                    testsuite(0, 3, 0) + case_with("escape_awkward_output", system_out(awkward_cdata)) +
                        case_with("pass_prints", system_out("<![CDATA[hello from pass_prints]]>&#xA;<![CDATA[]]>")) +
                        passed_case("pass_simple") + testsuite_end},
        MachineCase{"json_time_limit_exceeded", MachineFormat::Json, timed_out, zero_limits, 101,
                    suite_started(2) +
                        ran("pass_prints", "failed",
                            ", \"exec_time\": T, \"stdout\": \"hello from pass_prints\\n\", \"reason\": \"time limit "
                            "exceeded\"") +
                        ran("pass_simple", "failed", ", \"exec_time\": T, \"reason\": \"time limit exceeded\"") +
                        suite_finished(false, 0, 2, 0, 0, test_count - 2),
                    true},
        // A time-out's captured output is not written.
        MachineCase{"junit_time_limit_exceeded", MachineFormat::Junit, timed_out, zero_limits, 101,
                    testsuite(2, 2, 0) + case_with("pass_prints", "<failure type=\"timeout\"/>", "T") +
                        case_with("pass_simple", "<failure type=\"timeout\"/>", "T") + testsuite_end,
                    true},
        // Tests come first, reported as ignored without --test.
        MachineCase{"json_benchmarks", MachineFormat::Json, benchmarks, {}, 0,
                    suite_started(3) + ran("pass_simple", "ignored") + started("bench_nothing") +
                        "{ \"type\": \"bench\", \"name\": \"bench_nothing\", \"median\": M, \"deviation\": D }\n" +
                        started("bench_sum_vector") +
                        "{ \"type\": \"bench\", \"name\": \"bench_sum_vector\", \"median\": M, \"deviation\": D, "
                        "\"mib_per_second\": N }\n" +
                        suite_finished(true, 0, 0, 1, 2, test_count - 3)},
        MachineCase{"junit_benchmarks", MachineFormat::Junit, benchmarks, {}, 0,
                    testsuite(0, 3, 1) +
                        "<testcase classname=\"benchmark::root\" name=\"bench_nothing\" time=\"T\" />"
                        "<testcase classname=\"benchmark::root\" name=\"bench_sum_vector\" time=\"T\" />" +
                        testsuite_end,
                    true},
        MachineCase{"json_shuffle_seed", MachineFormat::Json, {"--shuffle-seed", "7", "--exact", "pass_simple"}, {}, 0,
                    suite_started(1, "7") + ran("pass_simple", "ok") +
                        suite_finished(true, 1, 0, 0, 0, test_count - 1)},
        MachineCase{"json_no_tests", MachineFormat::Json, {"nothing_matches"}, {}, 0,
                    suite_started(0) + suite_finished(true, 0, 0, 0, 0, test_count)},
        MachineCase{"junit_no_tests", MachineFormat::Junit, {"nothing_matches"}, {}, 0,
                    testsuite(0, 0, 0) + testsuite_end},
        // A benchmark, a test registered by hand, and the two ignored tests.
        MachineCase{
            "json_listing", MachineFormat::Json, {"--list", "bench_nothing", "fail_returns_status", "ignore_"}, {}, 0,
            "{ \"type\": \"suite\", \"event\": \"discovery\" }\n"
            "{ \"type\": \"benchmark\", \"event\": \"discovered\", \"name\": \"bench_nothing\", \"ignore\": false, "
            "\"ignore_message\": \"\", \"source_path\": \"tests/suites/sample/sample_bench.cpp\", \"start_line\": 17, "
            "\"start_col\": 15, \"end_line\": 17, \"end_col\": 28 }\n"
            "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"fail_returns_status\", \"ignore\": false, "
            "\"ignore_message\": \"\", \"source_path\": \"tests/suites/sample/sample_failing.cpp\", \"start_line\": 22, "
            "\"start_col\": 5, \"end_line\": 22, \"end_col\": 24 }\n"
            "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"ignore_plain\", \"ignore\": true, "
            "\"ignore_message\": \"\", \"source_path\": \"tests/suites/sample/sample_ignored.cpp\", \"start_line\": 7, "
            "\"start_col\": 14, \"end_line\": 7, \"end_col\": 26 }\n"
            "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"ignore_with_reason\", \"ignore\": true, "
            "\"ignore_message\": \"needs a network\", \"source_path\": \"tests/suites/sample/sample_ignored.cpp\", "
            "\"start_line\": 11, \"start_col\": 14, \"end_line\": 11, \"end_col\": 32 }\n"
            "{ \"type\": \"suite\", \"event\": \"completed\", \"tests\": 3, \"benchmarks\": 1, \"total\": 4, "
            "\"ignored\": 2 }\n"},
        MachineCase{"json_listing_nothing", MachineFormat::Json, {"--list", "nothing_matches"}, {}, 0,
                    "{ \"type\": \"suite\", \"event\": \"discovery\" }\n"
                    "{ \"type\": \"suite\", \"event\": \"completed\", \"tests\": 0, \"benchmarks\": 0, \"total\": 0, "
                    "\"ignored\": 0 }\n"}),
    [](const ::testing::TestParamInfo<MachineCase>& info) { return std::string(info.param.label); });

// The JUnit format has no listing of its own: it lists in the pretty form.
TEST(SampleMachineReportListing, JunitListsInThePrettyForm) {
    // The label is empty because this row names no parameterized test. The unlock must be given
    // here by hand, as run_machine, which otherwise adds it, is not used. The expected text has
    // neither an XML declaration nor any element.
    e2e::expect_run(program, {"", {"-Z", "unstable-options", "--format", "junit", "--list", "pass_"}, {e2e::unlocked}, 0,
                              "pass_prints: test\npass_simple: test\n\n2 tests, 0 benchmarks\n"});
}

// Read back, the texts are what the tests printed and raised, byte for
// byte, but for the invalid byte.
TEST(SampleMachineReportJson, DecodesToTheTextsAsPrintedAndRaised) {
    const e2e::ProgramRun run = e2e::clean_run(
        program, {"-Z", "unstable-options", "--format", "json", "--show-output", "escape_", "panic_expected_text_differs"},
        {e2e::unlocked});
    const auto events = e2e::parsed_json_lines(run.out);
    EXPECT_EQ(e2e::result_event(events, "escape_awkward_output").value("stdout", ""),
              "ends ]]> and opens <?pi?>\r\n\x1b[31mred\x1b[0m \"quoted\" back\\slash\ncaf\xC3\xA9 then \xEF\xBF\xBD"
              " alone\n");
    EXPECT_EQ(e2e::result_event(events, "panic_expected_text_differs").value("message", ""), differs_message);
}

}  // namespace
