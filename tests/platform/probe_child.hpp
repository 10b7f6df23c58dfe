#pragma once
// The probe (platform_probe.cpp), the child that the process tests start:
// its command, and a started probe that cannot outlive its test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/child.hpp"
#include "tests/support/require.hpp"

namespace platform_test {

// The probe with these arguments; standard input is the null device (an
// inherited one may be closed or a terminal), output and error are pipes.
inline platform::Command probe_command(std::vector<std::string> args) {
    platform::Command command;
    command.program = PLATFORM_PROBE_PATH;
    command.args = std::move(args);
    command.stdin_mode = platform::Stdio::Null;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;
    return command;
}

// A started child that is killed and reaped when the test ends, passed or
// failed (Command::kill_on_drop), so that no sleeping probe outlives its
// test.
inline platform::Child start_probe(platform::Command command) {
    command.kill_on_drop = true;
    return test_support::require(platform::Child::start(command), "start probe");
}

}  // namespace platform_test
