// The test binary's own entry: the child mode when the parent asked for it
// (child_mode.hpp), the tests otherwise.
#include <gtest/gtest.h>

#include "child_mode.hpp"
#include "harness/internal/cli/time_limit_variables.hpp"
#include "harness/internal/model/time_limits.hpp"
#include "platform/env.hpp"
#include "platform/stdio.hpp"

int main(int argc, char** argv) {
    if (platform::get_env(harness_run_test::child_mode_variable).value == harness_run_test::make_time_limits_mode) {
        // The program switches its standard streams to bytes before the
        // options (and so the limits) are read; the report's line breaks
        // are "\n" then.
        platform::use_binary_standard_streams();
        (void)harness::make_time_limits(true, platform::get_env);
        return harness_run_test::limits_let_through_status;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
