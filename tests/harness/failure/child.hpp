#pragma once
// The failure tests watch much of what they test from outside, in this
// test binary relaunched in a child mode (child_modes.cpp): its standard
// streams, its one-time states, its exit status. What the modes and the
// tests share.

#include <map>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_mode.hpp"

namespace report_capture_test {

using test_support::ProgramRun;
using test_support::run_in_child_mode;

// Set to ask the child to remove BACKTRACE from its own environment before
// anything fails (the parent can only add variables to a child's).
inline constexpr const char* unset_backtrace_variable = "HARNESS_REPORT_CAPTURE_UNSET_BACKTRACE";

// Where the child modes raise their failures. The parent is the same
// program, so it sees the same positions.
extern const std::source_location first_site;
extern const std::source_location second_site;
extern const std::source_location thread_site;
extern const std::source_location stop_site;
extern const std::source_location cleanup_site;
// Lines of child_modes.cpp: the call in failing_step that raises all of
// the above, and the call in raise_and_catch that leads to failing_step
// through code inlined into raise_and_catch in an optimised build.
extern const unsigned failing_step_raise_line;
extern const unsigned raise_and_catch_call_line;

// The child's stdout as labelled records ("<label>:<length>:<bytes>"),
// written by write_record.
void write_record(std::string_view label, std::string_view bytes);
std::map<std::string, std::string> parse_records(std::string_view text);

// The report as it must read, built by hand from its parts.
std::string expected_report(std::string_view thread, std::string_view id, const std::source_location& site,
                            std::string_view message);
std::string expected_report(std::string_view thread, std::string_view id, std::string_view position,
                            std::string_view message);

struct Frame {
    std::string function;
    std::string at;  // without "at "; empty when the backtrace has no such line
};

// The frames of a rendered backtrace: "   N: <function>" lines, each
// followed by an indented "at ..." line where the style shows one.
std::vector<Frame> frames_of(std::string_view backtrace);

}  // namespace report_capture_test
