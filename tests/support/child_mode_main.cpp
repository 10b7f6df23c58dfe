// The entry of the test binaries that have child modes (child_mode.hpp):
// the mode when the parent asked for one, the tests otherwise. Compiled
// into each such binary, which hands it its own path as TEST_BINARY_PATH.
#include <gtest/gtest.h>

#include "platform/env.hpp"
#include "tests/support/child_mode.hpp"

namespace test_support {

ProgramRun run_in_child_mode(std::string_view mode, EnvList env, const RunOptions& options) {
    env.emplace_back(child_mode_variable, std::string(mode));
    return run_program(TEST_BINARY_PATH, {}, env, options);
}

}  // namespace test_support

int main(int argc, char** argv) {
    const platform::EnvVar mode = platform::get_env(test_support::child_mode_variable);
    if (mode.is_set()) return test_support::run_child_mode(mode.value);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
