#pragma once
// A program started with its three standard streams as pipes that the test
// holds, for a test that writes and reads them at steps of its own (to
// bring something about only once the program has reached a point).

#include <optional>
#include <string>

#include "platform/child.hpp"

namespace e2e {

struct PipedChild {
    platform::Child child;
    std::optional<platform::PipeWriter> input;
    std::optional<platform::PipeReader> out;
    std::optional<platform::PipeReader> err;
};

// Starts the command with pipes for its standard streams, whatever it
// asked for; a start that fails ends the test.
PipedChild start_piped(platform::Command command);

// Reads the pipe into `into` until it holds `marker`; false when the pipe
// ended (or failed) first.
bool read_until(platform::PipeReader& pipe, std::string& into, const std::string& marker);

}  // namespace e2e
