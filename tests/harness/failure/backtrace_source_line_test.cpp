// Source lines in backtraces, read from the executable's debugging
// information.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "child.hpp"

namespace report_capture_test {
namespace {

bool shows_module_and_offset(const std::string& at) {
    std::size_t plus = at.rfind("+0x");
    return plus != std::string::npos && plus > 0 &&
           at.find_first_not_of("0123456789abcdef", plus + 3) == std::string::npos;
}

// The failure report's backtrace in the child's first captured report.
std::string first_backtrace(const std::string& backtrace_value) {
    ProgramRun run = run_in_child_mode("reports-captured", {{"BACKTRACE", backtrace_value}});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string captured = parse_records(run.out)["main"];
    std::size_t start = captured.find("stack backtrace:\n");
    std::size_t end = captured.find("\nthread '", start);
    if (start == std::string::npos) return {};
    return captured.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string child_modes_line(unsigned line) { return "harness/failure/child_modes.cpp:" + std::to_string(line); }

TEST(BacktraceSourceLine, ShortFormShowsTheFileAndLineOfTheRaisingCall) {
    std::string backtrace = first_backtrace("1");
    std::vector<Frame> frames = frames_of(backtrace);
    ASSERT_FALSE(frames.empty()) << backtrace;
    // Frame 0 is failing_step; its file as the compiler recorded it, which
    // is relative when the build maps the source root away.
    EXPECT_TRUE(frames[0].function.starts_with("report_capture_test::failing_step(")) << backtrace;
    EXPECT_TRUE(frames[0].at.ends_with(child_modes_line(failing_step_raise_line))) << backtrace;
}

TEST(BacktraceSourceLine, FullFormShowsEachFunctionsOwnLineOrElseModuleAndOffset) {
    std::string backtrace = first_backtrace("full");
    bool with_offset = false;
    bool saw_raise_and_catch = false;
    for (const Frame& frame : frames_of(backtrace)) {
        SCOPED_TRACE(frame.function);
        if (shows_module_and_offset(frame.at)) {
            with_offset = true;
            continue;
        }
        std::size_t colon = frame.at.rfind(':');
        ASSERT_NE(colon, std::string::npos) << frame.at;
        EXPECT_EQ(frame.at.find_first_not_of("0123456789", colon + 1), std::string::npos) << frame.at;
        // Not the line inside the harness's code that is inlined there.
        if (frame.function.starts_with("report_capture_test::raise_and_catch(") &&
            frame.function.find("{lambda") == std::string::npos) {
            saw_raise_and_catch = true;
            EXPECT_TRUE(frame.at.ends_with(child_modes_line(raise_and_catch_call_line))) << frame.at;
        }
    }
    EXPECT_TRUE(saw_raise_and_catch) << backtrace;
    // The system's process start (libc, the C runtime's entry) carries no
    // line table.
    EXPECT_TRUE(with_offset) << backtrace;
}

// The stack of the raising thread holds only the walk: the frames are
// described elsewhere, so a thread of 64 KiB gets its backtrace whole
// (describing them there once ended the process by SIGSEGV).
TEST(BacktraceSourceLine, AFailureOnASmallThreadGetsItsBacktrace) {
    ProgramRun run = run_in_child_mode("reports-on-a-small-thread", {{"BACKTRACE", "1"}});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string report = parse_records(run.out)["small"];
    const std::size_t start = report.find("stack backtrace:\n");
    ASSERT_NE(start, std::string::npos) << report;
    std::vector<Frame> frames = frames_of(report.substr(start));
    ASSERT_FALSE(frames.empty()) << report;
    EXPECT_TRUE(frames[0].function.starts_with("report_capture_test::failing_step(")) << report;
    EXPECT_TRUE(frames[0].at.ends_with(child_modes_line(failing_step_raise_line))) << report;
}

}  // namespace
}  // namespace report_capture_test
