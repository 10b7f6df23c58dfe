/*
 * Runs the probe as an echo: the constructor starts it and a thread that feeds its input, and the
 * destructor joins that thread before waiting for the child.
 */
#include "echoing_child.hpp"

#include "tests/support/require.hpp"

namespace check_test {

namespace {

platform::Child start_probe() {
    platform::Command command;
    command.program = CHECK_PROBE_PATH;
    command.args = {"echo-stdin"};
    command.stdin_mode = platform::Stdio::Pipe;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Null;
    return test_support::require(platform::Child::start(command), "start probe");
}

}  // namespace

EchoingChild::EchoingChild(const std::string& output) : child_(start_probe()) {
    writer_ = std::thread([input = std::move(child_.take_stdin()).value(), &output]() mutable {
        (void)input.write_all(output);
    });
}

EchoingChild::~EchoingChild() {
    // Destroying a thread that is still joinable ends the program, and the writing reads the
    // caller's string by reference.
    writer_.join();
    (void)child_.wait();
}

platform::PipeReader EchoingChild::take_output() { return std::move(child_.take_stdout()).value(); }

}  // namespace check_test
