/*
 * Records a test failure and hands back a default ProgramRun, without running the command.
 */
#include <gtest/gtest.h>

#include "tests/support/posix_setup_run.hpp"

namespace test_support {

ProgramRun run_with_posix_setup(const platform::Command& command, const RunOptions&) {
    ADD_FAILURE() << "a PosixSetup for " << command.program << " on a system that is not POSIX";
    return {};
}

}  // namespace test_support
