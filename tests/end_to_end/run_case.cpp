/*
 * Runs a program, then checks its masked output and its status against a table row.
 */
#include "run_case.hpp"

#include "masking.hpp"

namespace e2e {

void expect_matches(const ProgramRun& run, const RunCase& row) {
    // Expectations that do not stop, so one mismatch still lets the others report.
    EXPECT_EQ(mask_run_figures(run.out), row.out);
    EXPECT_EQ(mask_run_figures(run.err), row.err);
    EXPECT_EQ(run.status, row.status);
}

void expect_run(const std::string& program, const RunCase& row) {
    expect_matches(clean_run(program, row.args, row.env), row);
}

}  // namespace e2e
