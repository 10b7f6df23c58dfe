// clean_run, which the runs of a real executable here go through: a setting
// in this process's environment does not reach the program, and stays in
// this process's environment for what the test does next.
#include <gtest/gtest.h>

#include "clean_run.hpp"
#include "platform/env.hpp"
#include "sample_texts.hpp"
#include "tests/support/require.hpp"

namespace {

using test_support::require;

TEST(CleanRun, KeepsThisProcesssSettingsFromTheProgramAndLeavesThemHere) {
    // Malformed: a run that reads it ends with status 101 before any test.
    require(platform::set_env("TEST_THREADS", "two"), "set TEST_THREADS");
    const e2e::ProgramRun run = e2e::clean_run(e2e::sample::program, {"--exact", "pass_simple"});
    const platform::EnvVar here = platform::get_env("TEST_THREADS");
    require(platform::unset_env("TEST_THREADS"), "unset TEST_THREADS");

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(here.is_set() && here.value == "two") << "the run changed this process's environment";
}

}  // namespace
