#pragma once
// The test binary relaunches itself as a child to watch what only a whole
// process shows: its standard streams, its one-time states, its exit
// status. The child mode is chosen by an environment variable; main()
// (main.cpp) runs the mode instead of the tests.

#include <cstdint>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace report_capture_test {

inline constexpr const char* child_mode_variable = "HARNESS_REPORT_CAPTURE_CHILD";
// Set to ask the child to remove BACKTRACE from its own environment before
// anything fails (the parent can only add variables to a child's).
inline constexpr const char* unset_backtrace_variable = "HARNESS_REPORT_CAPTURE_UNSET_BACKTRACE";

// Runs the child mode named by child_mode_variable; the process's exit
// status.
int run_child_mode(std::string_view mode);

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

struct ChildRun {
    std::int32_t status = 0;
    std::string out;
    std::string err;
};

// Starts this test binary in the mode with the extra variables; standard
// input from the null device, output and error read to their ends. An
// error to start it comes back as nullopt with the reason in start_error.
std::optional<ChildRun> try_run_child(std::string_view mode,
                                      std::vector<std::pair<std::string, std::string>> variables,
                                      std::string* start_error = nullptr);
ChildRun run_child(std::string_view mode, std::vector<std::pair<std::string, std::string>> variables = {});

// The child's stdout as labelled records ("<label>:<length>:<bytes>"),
// written by write_record.
void write_record(std::string_view label, std::string_view bytes);
std::map<std::string, std::string> parse_records(std::string_view text);

// The report as it must read, built by hand from its parts.
std::string expected_report(std::string_view thread, std::string_view id, const std::source_location& site,
                            std::string_view message);
std::string expected_report(std::string_view thread, std::string_view id, std::string_view position,
                            std::string_view message);

// The number of frames in a rendered backtrace ("   N: ..." lines).
std::size_t count_frames(std::string_view backtrace);

}  // namespace report_capture_test
