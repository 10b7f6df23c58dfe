// Writing the report to a standard output whose reader has gone gives an
// error value, not a death by signal.
#include <gtest/gtest.h>

#include "platform/child.hpp"

namespace {

TEST(StandardOutput, WriteAfterTheReaderHasGoneIsBrokenPipe) {
    platform::Command command;
    command.program = STDOUT_WRITER_PATH;
    command.stdin_mode = platform::Stdio::Pipe;
    command.stdout_mode = platform::Stdio::Pipe;
    auto child = platform::Child::start(command);
    ASSERT_TRUE(child) << platform::describe(child.error());
    child.value().take_stdout().reset();  // the reader goes
    child.value().take_stdin().reset();   // now the child writes
    auto status = child.value().wait();
    ASSERT_TRUE(status) << platform::describe(status.error());
    EXPECT_EQ(status.value(), 0);
}

}  // namespace
