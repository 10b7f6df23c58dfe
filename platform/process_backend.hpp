#pragma once
// What each backend (posix/process.cpp, win32/process.cpp) supplies to the
// portable process code (process.cpp). Not for use outside platform/.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/native_handle.hpp"
#include "platform/process.hpp"

namespace platform {

// A started child as the system knows it: its id and, where the platform
// has one, the handle that waits for and ends it (invalid on POSIX).
struct OsProcess {
    std::uint32_t pid = 0;
    NativeHandle handle;
};

struct Child::Impl {
    OsProcess process;
    std::optional<PipeWriter> stdin_pipe;
    std::optional<PipeReader> stdout_pipe;
    std::optional<PipeReader> stderr_pipe;
    // Remembered once the child has been waited for: from then on its id
    // (and on POSIX its pid) may name another process.
    std::optional<std::int32_t> exit_code;
};

namespace backend {

// A child just started, with the parent's ends of the streams that are
// pipes (stdin, stdout, stderr in that order; invalid where not a pipe).
struct Started {
    OsProcess process;
    NativeHandle pipes[3];
};

// Starts the command, which the portable code has already checked (program
// not empty, no NUL anywhere, every environment name, removed ones
// included, not empty and without '='). The program is the path given; it
// is never looked up on PATH.
Result<Started> start_process(const Command& command);

// Blocks until the process has ended; its exit code.
Result<std::int32_t> wait_process(const OsProcess& process);
// Does not block: the exit code once the process has ended.
Result<std::optional<std::int32_t>> try_wait_process(const OsProcess& process);
// Ends a process that has not been waited for yet; one that has ended
// already is not an error.
Result<void> kill_process(const OsProcess& process);

// Reads both pipes (an absent one counts as ended) into the output, at the
// same time, until both have ended or the deadline, when there is one, has
// passed; true when both ended. Nothing is left pending on return.
Result<bool> read_pipes(PipeReader* out, PipeReader* err, CapturedOutput& into,
                        std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace backend

}  // namespace platform
