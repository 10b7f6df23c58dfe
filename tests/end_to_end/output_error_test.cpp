// Standard output that goes away: a pipe whose reader is closed before the
// child starts, so that its first write fails however short the output. The
// listing and the run must end with the error on standard error and status
// 101, never with a death by a signal.
#include <gtest/gtest.h>

#include "platform/process.hpp"
#include "program_run.hpp"
#include "sample_texts.hpp"

namespace {

TEST(SampleOutputError, ReaderGoneEndsListingAndRunWithStatus101) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list"}, std::vector<std::string>{"--test-threads", "1", "pass_"}}) {
        SCOPED_TRACE(args.back());
        e2e::clear_inherited_settings();
        platform::Command command;
        command.program = e2e::sample::program;
        command.args = args;
        command.stdin_mode = platform::Stdio::Null;
        command.stdout_mode = platform::Stdio::BrokenPipe;
        command.stderr_mode = platform::Stdio::Pipe;
        auto child = platform::Child::start(command);
        ASSERT_TRUE(child.ok()) << platform::describe(child.error());
        auto output = platform::read_both_to_end(std::nullopt, child.value().take_stderr());
        auto status = child.value().wait();
        ASSERT_TRUE(output.ok() && status.ok());
        EXPECT_EQ(status.value(), 101);
        // The rendering of the system's error differs between systems; its
        // kind does not.
        const std::string& err = output.value().stderr_bytes;
        EXPECT_TRUE(err.starts_with("error: io error when listing tests: ")) << err;
        EXPECT_TRUE(err.ends_with(", kind BrokenPipe)\n")) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

}  // namespace
