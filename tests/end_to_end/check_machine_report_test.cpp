// The real check, stream_hook_race, in the JSON and JUnit formats: its one
// test listed with where its name stands in the source, a clean run, and a
// run with a fault injected into the tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "machine_report_case.hpp"
#include "platform/fs.hpp"

namespace {

using e2e::MachineCase;
using e2e::MachineFormat;

const std::string check_program = CHECK_PROGRAM_PATH;
// Strings at namespace scope are initialised in the order they are defined, so this must stay
// above run_start, which is built from it.
const std::string test_name = "stream_and_hook_check_deliver_exactly_once";

// The line of the test's name in the check's source, counted from 1; it
// stands at the start of its line, after the marker.
const std::string marker = "HARNESS_TEST(";

// Reports a missing source or registration as a non-fatal failure and returns 0, which is no valid
// line, so the calling test goes on and its listing comparison fails too.
int test_line() {
    auto source = platform::read_file(CHECK_TEST_SOURCE);
    if (!source.ok()) {
        ADD_FAILURE() << "cannot read the check's source";
        return 0;
    }
    const std::string& text = source.value();
    // The leading newline ties the match to the start of a line, and the comma to the whole name,
    // so a longer name with the same beginning is not taken. A registration on the very first line
    // would not be found.
    const std::size_t at = text.find("\n" + marker + test_name + ",");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no registration of " << test_name;
        return 0;
    }
    return 2 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The descriptor's source path as a JSON text: its backslashes doubled.
std::string json_source_path() {
    // Only backslashes are escaped, so the path must hold no quotes or control characters.
    std::string out;
    for (char ch : std::string(CHECK_DESCRIPTOR_SOURCE_PATH)) out += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    return out;
}

const std::string run_start = "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 1 }\n"
                              "{ \"type\": \"test\", \"event\": \"started\", \"name\": \"" + test_name + "\" }\n";

TEST(CheckMachineReport, JsonListingGivesTheTestsPlaceInTheSource) {
    const std::string line = std::to_string(test_line());
    // Columns count from 1: the marker has 13 characters, so the name starts in column 14. With
    // its 42 characters the end column is 56, one past its last character.
    const std::size_t start_col = 1 + marker.size();
    const MachineCase row{
        "", MachineFormat::Json, {"--list"}, {}, 0,
        "{ \"type\": \"suite\", \"event\": \"discovery\" }\n"
        "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"" + test_name +
            "\", \"ignore\": false, \"ignore_message\": \"\", \"source_path\": \"" + json_source_path() +
            "\", \"start_line\": " + line + ", \"start_col\": " + std::to_string(start_col) + ", \"end_line\": " +
            line + ", \"end_col\": " + std::to_string(start_col + test_name.size()) + " }\n"
            "{ \"type\": \"suite\", \"event\": \"completed\", \"tests\": 1, \"benchmarks\": 0, \"total\": 1, "
            "\"ignored\": 0 }\n"};
    const e2e::ProgramRun run = e2e::run_machine(check_program, row);
    e2e::expect_machine_output(run, row);
    const auto events = e2e::parsed_json_lines(run.out);
    // Discovery, the one test, completion. The assertion stops the test here, before events[1]
    // could be read out of range.
    ASSERT_EQ(events.size(), 3u);
    // Compares the decoded path with the build's own, so the escaping is checked without relying
    // on json_source_path.
    EXPECT_EQ(events[1].value("source_path", ""), CHECK_DESCRIPTOR_SOURCE_PATH);
}

TEST(CheckMachineReport, JsonRunPasses) {
    e2e::expect_machine_run(
        check_program,
        {"", MachineFormat::Json, {}, {}, 0,
         run_start + "{ \"type\": \"test\", \"name\": \"" + test_name + "\", \"event\": \"ok\" }\n"
             "{ \"type\": \"suite\", \"event\": \"ok\", \"passed\": 1, \"failed\": 0, \"ignored\": 0, \"measured\": 0, "
             "\"filtered_out\": 0, \"exec_time\": T }\n"});
}

TEST(CheckMachineReport, JunitRunPasses) {
    e2e::expect_machine_run(
        check_program,
        {"", MachineFormat::Junit, {}, {}, 0,
         "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"0\" tests=\"1\" "
         "skipped=\"0\" ><testcase classname=\"integration\" name=\"" + test_name +
             "\" time=\"0\"/><system-out/><system-err/></testsuite></testsuites>\n"});
}

// The failure report of the misbehaving tool is the test's captured
// output. Its position is pinned by check_executable_test.cpp; here it is
// taken from the run.
TEST(CheckMachineReport, JunitRunShowsTheFailureOfAMisbehavingTool) {
    // The expected output stays empty until the run has given the position; only then can it be
    // filled in and compared.
    MachineCase row{"", MachineFormat::Junit, {}, {{"NELK_FAULT", "hook_exit1"}}, 101, ""};
    const e2e::ProgramRun run = e2e::run_machine(check_program, row);
    const std::string before_position = "' (TID) panicked at " + std::string(CHECK_TEST_SOURCE_RECORDED) + ":";
    const std::string masked = e2e::mask_machine_figures(run.out, false);
    const std::size_t from = masked.find(before_position);
    // Must hold before the position is cut out: adding to npos would wrap round to an unrelated
    // offset.
    ASSERT_NE(from, std::string::npos) << run.out;
    const std::size_t line_and_column = from + before_position.size();
    // The report's heading ends in a colon just before its CDATA section closes, so "120:29:]]>"
    // yields "120:29".
    const std::string position = masked.substr(line_and_column, masked.find(":]]>", line_and_column) - line_and_column);

    // Each line of the captured output has its own CDATA section, joined by an encoded newline;
    // the empty first and last sections come from the newlines that open and close the report.
    row.out = "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"1\" "
              "tests=\"1\" skipped=\"0\" ><testcase classname=\"integration\" name=\"" + test_name +
              "\" time=\"0\"><failure type=\"assert\"/><system-out><![CDATA[]]>&#xA;<![CDATA[thread '" +
              test_name + before_position + position +
              ":]]>&#xA;<![CDATA[assertion `left == right` failed: hook-check must always exit 0]]>&#xA;"
              "<![CDATA[  left: 1]]>&#xA;<![CDATA[ right: 0]]>&#xA;<![CDATA[note: run with `BACKTRACE=1` "
              "environment variable to display a backtrace]]>&#xA;<![CDATA[]]></system-out></testcase>"
              "<system-out/><system-err/></testsuite></testsuites>\n";
    e2e::expect_machine_output(run, row);
}

}  // namespace
