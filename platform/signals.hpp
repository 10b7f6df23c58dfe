#pragma once
// Process-wide signal dispositions.

namespace platform {

// Makes a write to a pipe whose reader has gone fail with an error instead
// of ending the process: SIGPIPE is ignored on POSIX (children get the
// default back, see child.hpp); Windows has no such signal. Call before
// anything is written.
void ignore_broken_pipe_signal();

}  // namespace platform
