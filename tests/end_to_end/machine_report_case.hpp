#pragma once
// Runs in the JSON and JUnit formats, checked twice: every byte against the
// row (with the run's own measurements masked), and read back by a real
// parser (each JSON line by nlohmann/json, each JUnit document by xmllint
// against the JUnit schema).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "clean_run.hpp"

namespace e2e {

enum class MachineFormat { Json, Junit };

struct MachineCase {
    const char* label;  // the GoogleTest name of the row
    MachineFormat format;
    std::vector<std::string> args;  // after the unlocked "--format" option
    EnvList env;                    // besides the unlock
    std::int32_t status;
    // Every line of the JSON report, or the one line of the JUnit document
    // after its declaration, after mask_machine_figures.
    std::string out;
    // The run measures times: its JUnit time values are masked.
    bool timed = false;
};

inline void PrintTo(const MachineCase& row, std::ostream* out) { *out << row.label; }

// The measurements in a machine-readable report, in fixed words:
//   "exec_time": 0.0123      -> "exec_time": T
//   "median": 3.5, "deviation": 0.25   -> "median": M, "deviation": D
//   "mib_per_second": 512    -> "mib_per_second": N
//   time="0.0123" (only when `timed`) -> time="T"
// and the thread identifiers of failure reports, as mask_run_figures does.
std::string mask_machine_figures(const std::string& text, bool timed);

// Runs the program with the row's arguments, its format unlocked.
ProgramRun run_machine(const std::string& program, const MachineCase& row);

// Checks a finished run against the row.
void expect_machine_output(const ProgramRun& run, const MachineCase& row);

// Both of the above.
void expect_machine_run(const std::string& program, const MachineCase& row);

// The report's lines, each parsed as one JSON object; a line that does not
// parse fails the test.
std::vector<nlohmann::ordered_json> parsed_json_lines(const std::string& text);

// The line of a result event (type "test" and a name before the event) of
// the named test.
nlohmann::ordered_json result_event(const std::vector<nlohmann::ordered_json>& events, const std::string& name);

}  // namespace e2e
