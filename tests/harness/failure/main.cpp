// The test binary's own entry: a child mode when the parent asked for one
// (child.hpp), the tests otherwise.
#include <gtest/gtest.h>

#include "child.hpp"
#include "platform/env.hpp"

int main(int argc, char** argv) {
    platform::EnvVar mode = platform::get_env(report_capture_test::child_mode_variable);
    if (mode.is_set()) return report_capture_test::run_child_mode(mode.value);
    // The in-process tests read their reports without a backtrace; the
    // styles are tested in children, which set BACKTRACE themselves.
    (void)platform::unset_env("BACKTRACE");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
