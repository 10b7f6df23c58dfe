/*
 * Starts a child with all its streams piped and hands its pipe ends to the caller, who can then
 * read output up to a marker.
 */
#include "piped_child.hpp"

#include <utility>

#include "tests/support/require.hpp"

namespace e2e {

PipedChild start_piped(platform::Command command) {
    command.stdin_mode = platform::Stdio::Pipe;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;
    platform::Child child = test_support::require(platform::Child::start(command), "starting " + command.program);
    // The pipe ends are taken out before the child itself is moved into the result.
    std::optional<platform::PipeWriter> input = child.take_stdin();
    std::optional<platform::PipeReader> out = child.take_stdout();
    std::optional<platform::PipeReader> err = child.take_stderr();
    return PipedChild{std::move(child), std::move(input), std::move(out), std::move(err)};
}

bool read_until(platform::PipeReader& pipe, std::string& into, const std::string& marker) {
    char buffer[4096];
    // The search covers all the text so far, so a marker split between two reads is found, and one
    // already there needs no read.
    while (into.find(marker) == std::string::npos) {
        auto got = pipe.read(buffer, sizeof buffer);
        if (!got || got.value() == 0) return false;
        // This may append bytes past the marker; they stay in `into` for the caller.
        into.append(buffer, got.value());
    }
    return true;
}

}  // namespace e2e
