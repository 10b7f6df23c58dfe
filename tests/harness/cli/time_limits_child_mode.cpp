// The child mode of this test binary (tests/support/child_mode.hpp), in
// which it builds the time limits from the environment its parent gave it.
#include "time_limits_child_mode.hpp"

#include <iostream>

#include "harness/internal/cli/time_limit_variables.hpp"
#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/model/time_limits.hpp"
#include "platform/env.hpp"
#include "platform/stdio.hpp"
#include "tests/support/child_mode.hpp"

int test_support::run_child_mode(std::string_view mode) {
    if (mode != cli_test::make_time_limits_mode) {
        std::cerr << "unknown child mode " << mode << "\n";
        return 2;
    }
    // The program switches its standard streams to bytes before the
    // options (and so the limits) are read; the report's line breaks are
    // "\n" then.
    platform::use_binary_standard_streams();
    // As the entry acts on a fatal setting.
    auto limits = harness::make_time_limits(true, platform::get_env);
    if (!limits) harness::stop_on_main_thread(limits.error());
    return cli_test::limits_let_through_status;
}
