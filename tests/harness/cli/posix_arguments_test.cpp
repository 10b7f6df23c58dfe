// POSIX only: arguments are bytes there, so a child can be given one that
// is not UTF-8. (On Windows the platform layer starts children from UTF-8
// texts only, so an unpaired surrogate cannot be passed from here.)
#include <string>

#include "platform/process.hpp"
#include "command_line_fixture.hpp"

namespace {

TEST(CliPosixArguments, AnArgumentThatIsNotUtf8IsAnOptionError) {
    platform::Command command;
    command.program = CLI_PROBE_PATH;
    command.args = {"ok", "caf\xE9"};
    command.stdin_mode = platform::Stdio::Null;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;
    auto child = platform::Child::start(command);
    ASSERT_TRUE(child.ok()) << platform::describe(child.error());
    auto output = platform::read_both_to_end(child.value().take_stdout(), child.value().take_stderr());
    ASSERT_TRUE(output.ok());
    auto code = child.value().wait();
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(code.value(), 101);
    EXPECT_EQ(output.value().stdout_bytes, "");
    EXPECT_EQ(output.value().stderr_bytes, "error: Argument 'caf\xEF\xBF\xBD' is not valid Unicode\n");
}

}  // namespace
