#pragma once
// One run of a program with what it must print: the row type of the
// end-to-end tables.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "clean_run.hpp"

namespace e2e {

struct RunCase {
    const char* label;  // the GoogleTest name of the row
    std::vector<std::string> args;
    EnvList env;
    std::int32_t status;
    std::string out;       // after mask_run_figures
    std::string err = "";  // after mask_run_figures
};

inline void PrintTo(const RunCase& row, std::ostream* out) { *out << row.label; }

inline std::string case_name(const ::testing::TestParamInfo<RunCase>& info) { return info.param.label; }

// Runs the program and compares every byte it printed, and its status,
// with the row.
void expect_run(const std::string& program, const RunCase& row);

// Compares a finished run with the row.
void expect_matches(const ProgramRun& run, const RunCase& row);

// The unlock that unstable options need.
inline const std::pair<std::string, std::string> unlocked{"ALLOW_UNSTABLE_OPTIONS", "1"};

}  // namespace e2e
