#pragma once
// What the platform tests share: the probe child (platform_probe.cpp)
// and a check that turns an error result into a test failure.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/error.hpp"
#include "platform/process.hpp"

namespace platform_test {

// The value of a successful result. An error ends the test through an
// exception, which GoogleTest reports with the step and the error. Not for
// use on threads other than the test's own.
template <typename T>
T require(platform::Result<T>&& result, std::string_view step) {
    if (!result.ok()) throw std::runtime_error(std::string(step) + ": " + platform::describe(result.error()));
    if constexpr (!std::is_void_v<T>) return std::move(result).value();
}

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

struct ProbeResult {
    std::int32_t code = 0;
    std::string out;
    std::string err;
};

// Starts the command, drains both pipes and waits for the exit.
inline ProbeResult run_probe(const platform::Command& command) {
    platform::Child child = require(platform::Child::start(command), "start probe");
    auto output = require(platform::read_both_to_end(child.take_stdout(), child.take_stderr()), "read probe output");
    std::int32_t code = require(child.wait(), "wait for probe");
    return {code, std::move(output.stdout_bytes), std::move(output.stderr_bytes)};
}

// A started child that is killed and reaped when the test ends, passed or
// failed, so that no sleeping probe outlives its test.
class ScopedChild {
public:
    explicit ScopedChild(platform::Child child) : child_(std::move(child)) {}
    ScopedChild(const ScopedChild&) = delete;
    ScopedChild& operator=(const ScopedChild&) = delete;
    ~ScopedChild() {
        (void)child_.kill();
        (void)child_.wait();
    }
    platform::Child* operator->() { return &child_; }
    platform::Child& operator*() { return child_; }

private:
    platform::Child child_;
};

inline ScopedChild start_probe(const platform::Command& command) {
    return ScopedChild(require(platform::Child::start(command), "start probe"));
}

}  // namespace platform_test
