// The machine-readable reports of a run that a test ends behind the
// harness's back (misbehaving_tests.cpp): the JUnit document is still
// written whole, with the results so far and an error for each test that
// was running, and is valid against the JUnit schema; the JSON lines end
// with a failed result for each running test and a suite line that says
// how the run ended. (Before, the JUnit document was its declaration
// alone, and the JSON lines stopped at the last test started.)
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "junit_schema_check.hpp"
#include "machine_report_case.hpp"
#include "misbehaving_texts.hpp"
#include "piped_child.hpp"
#include "platform/child.hpp"

namespace {

using e2e::MachineCase;
using e2e::MachineFormat;

const std::string program = MISBEHAVING_SUITE_PATH;

constexpr std::int32_t access_violation_status = FAULT_STATUS;
const std::string access_violation = FAULT_NAME;

constexpr const char* xml_declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// A row with what standard error must hold too.
struct EndedCase {
    MachineCase machine;
    std::string err;
};

void PrintTo(const EndedCase& row, std::ostream* out) { *out << row.machine.label; }

std::string junit_opening(int errors, int tests) {
    return "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"" + std::to_string(errors) +
           "\" failures=\"0\" tests=\"" + std::to_string(tests) + "\" skipped=\"0\" >";
}

std::string junit_closing(const std::string& message) {
    return "<system-out/><system-err>" + message + "</system-err></testsuite></testsuites>\n";
}

std::string junit_error(const std::string& name, const std::string& kind, const std::string& message,
                        const std::string& output) {
    return "<testcase classname=\"root\" name=\"" + name + "\" time=\"0\"><error message=\"" + message +
           "\" type=\"" + kind + "\"/><system-out><![CDATA[" + output +
           "]]>&#xA;<![CDATA[]]></system-out></testcase>";
}

std::string json_started(int count) {
    return "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": " + std::to_string(count) + " }\n";
}

std::string json_test_started(const std::string& name) {
    return "{ \"type\": \"test\", \"event\": \"started\", \"name\": \"" + name + "\" }\n";
}

std::string json_ended(const std::string& name, const std::string& output, const std::string& message) {
    return "{ \"type\": \"test\", \"name\": \"" + name + "\", \"event\": \"failed\", \"stdout\": \"" + output +
           "\\n\", \"message\": \"" + message + "\" }\n";
}

std::string json_suite_ended(int passed, int failed, int ran, const std::string& message) {
    return "{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": " + std::to_string(passed) +
           ", \"failed\": " + std::to_string(failed) + ", \"ignored\": 0, \"measured\": 0, \"filtered_out\": " +
           std::to_string(misbehaving::suite_size - ran) + ", \"message\": \"" + message + "\" }\n";
}

const std::string exited = "the run was ended by exit(0)";
const std::string crashed = "the process crashed with " + access_violation;
const std::string crashed_on_an_ended_test = crashed + " on a thread of leaves_a_crashing_thread, which had ended";

class EndedRunReport : public testing::TestWithParam<EndedCase> {};

TEST_P(EndedRunReport, IsWholeAndSaysHowTheRunEnded) {
    const EndedCase& row = GetParam();
    const e2e::ProgramRun run = e2e::run_machine(program, row.machine);
    const bool json = row.machine.format == MachineFormat::Json;
    EXPECT_EQ(e2e::mask_machine_figures(run.out, false), json ? row.machine.out : xml_declaration + row.machine.out);
    if (json) {
        (void)e2e::parsed_json_lines(run.out);
    } else {
        machine_reports::expect_valid_junit(run.out);
    }
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.status, row.machine.status);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EndedRunReport,
    testing::Values(
        EndedCase{{"junit_exit_after_a_pass",
                   MachineFormat::Junit,
                   {"--test-threads", "1", "--exact", "a_passes", "b_exits_with_zero"},
                   {},
                   101,
                   junit_opening(1, 2) + "<testcase classname=\"root\" name=\"a_passes\" time=\"0\"/>" +
                       junit_error("b_exits_with_zero", "exit", exited, "exiting") + junit_closing(exited)},
                  misbehaving::exit_line("exit(0)", "b_exits_with_zero")},
        EndedCase{{"json_exit_after_a_pass",
                   MachineFormat::Json,
                   {"--test-threads", "1", "--exact", "a_passes", "b_exits_with_zero"},
                   {},
                   101,
                   json_started(2) + json_test_started("a_passes") +
                       "{ \"type\": \"test\", \"name\": \"a_passes\", \"event\": \"ok\" }\n" +
                       json_test_started("b_exits_with_zero") + json_ended("b_exits_with_zero", "exiting", exited) +
                       json_suite_ended(1, 1, 2, exited)},
                  misbehaving::exit_line("exit(0)", "b_exits_with_zero")},
        EndedCase{{"junit_crash_beside_another_test",
                   MachineFormat::Junit,
                   {"--test-threads", "2", "pair_"},
                   {},
                   access_violation_status,
                   junit_opening(2, 2) + junit_error("pair_crashes", "crash", crashed, "crashing beside another test") +
                       junit_error("pair_waits", "crash", crashed, "waiting beside a crashing test") +
                       junit_closing(crashed)},
                  "error: " + crashed + " while these tests were running: pair_crashes, pair_waits\n" +
                      "---- pair_crashes stdout ----\ncrashing beside another test\n"
                      "---- pair_waits stdout ----\nwaiting beside a crashing test\n"},
        EndedCase{{"json_crash_beside_another_test",
                   MachineFormat::Json,
                   {"--test-threads", "2", "pair_"},
                   {},
                   access_violation_status,
                   json_started(2) + json_test_started("pair_crashes") + json_test_started("pair_waits") +
                       json_ended("pair_crashes", "crashing beside another test", crashed) +
                       json_ended("pair_waits", "waiting beside a crashing test", crashed) +
                       json_suite_ended(0, 2, 2, crashed)},
                  "error: " + crashed + " while these tests were running: pair_crashes, pair_waits\n" +
                      "---- pair_crashes stdout ----\ncrashing beside another test\n"
                      "---- pair_waits stdout ----\nwaiting beside a crashing test\n"},
        // The crash is the ended test's; the document's error is the
        // running test's, whose process ended under it.
        EndedCase{{"junit_crash_on_a_thread_of_an_ended_test",
                   MachineFormat::Junit,
                   {"--test-threads", "1", "leaves_a_crashing_thread"},
                   {},
                   access_violation_status,
                   junit_opening(1, 2) + "<testcase classname=\"root\" name=\"leaves_a_crashing_thread\" time=\"0\"/>" +
                       junit_error("leaves_a_crashing_thread_then_another_runs", "crash", crashed_on_an_ended_test,
                                   "running when the thread left behind crashes") +
                       junit_closing(crashed_on_an_ended_test)},
                  "error: " + crashed_on_an_ended_test +
                      ", while these tests were running: leaves_a_crashing_thread_then_another_runs\n"
                      "---- leaves_a_crashing_thread stdout ----\nthe thread left behind is about to crash\n"
                      "---- leaves_a_crashing_thread_then_another_runs stdout ----\n"
                      "running when the thread left behind crashes\n"}),
    [](const testing::TestParamInfo<EndedCase>& info) { return std::string(info.param.machine.label); });

// What print_a_lot prints, as the CDATA of a system-out element: each line
// a section, each line break a character reference between them.
std::string printed_a_lot_as_cdata(const std::string& name) {
    std::string all;
    for (const std::string& line : misbehaving::lines_printed_a_lot(name)) all += "<![CDATA[" + line + "]]>&#xA;";
    return all;
}

// The exit's JUnit document holds standard output (a pipe not read until
// the crash has been brought about) when the other test crashes: the crash
// waits, and the process ends by the exit, with its document whole and
// status 101. Without the one gate for both ends, the crash wrote its
// report and ended the process by its signal, the document cut short.
TEST(EndedRunReport, ACrashDuringAnExitsReportWaitsForTheExit) {
    platform::Command command;
    command.program = program;
    command.args = {"-Z", "unstable-options", "--format", "junit", "--test-threads", "2", "exit_then_crash_"};
    command.env = {{"ALLOW_UNSTABLE_OPTIONS", "1"}};
    auto [child, input, out, err] = e2e::start_piped(command);

    // The exit's line is out, and its document, more than the pipe holds,
    // waits for a reader.
    std::string err_text;
    const bool exit_line_out = e2e::read_until(*err, err_text, "\n");
    // Now the other test goes on to crash, and says so first.
    input.reset();
    const bool crash_brought_about = e2e::read_until(*err, err_text, "crashing\n");
    auto rest = platform::read_both_to_end(std::move(out), std::move(err));
    ASSERT_TRUE(rest) << platform::describe(rest.error());
    err_text += rest.value().stderr_bytes;
    auto status = child.wait();
    ASSERT_TRUE(status);

    EXPECT_TRUE(exit_line_out);
    EXPECT_TRUE(crash_brought_about) << err_text;
    EXPECT_EQ(err_text,
              misbehaving::exit_line("exit(0)", "exit_then_crash_crashes, exit_then_crash_exits") + "crashing\n");
    std::string output;
    for (int block = 0; block < 4; ++block) output += printed_a_lot_as_cdata("exit_then_crash_exits");
    const std::string document =
        std::string(xml_declaration) + junit_opening(2, 2) +
        "<testcase classname=\"root\" name=\"exit_then_crash_crashes\" time=\"0\"><error message=\"" + exited +
        "\" type=\"exit\"/></testcase>"
        "<testcase classname=\"root\" name=\"exit_then_crash_exits\" time=\"0\"><error message=\"" + exited +
        "\" type=\"exit\"/><system-out>" + output + "<![CDATA[]]></system-out></testcase>" + junit_closing(exited);
    EXPECT_TRUE(rest.value().stdout_bytes == document) << rest.value().stdout_bytes.size() << " bytes, not "
                                                      << document.size();
    machine_reports::expect_valid_junit(rest.value().stdout_bytes);
    EXPECT_EQ(status.value(), 101);
}

}  // namespace
