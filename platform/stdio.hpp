#pragma once
// The process's standard output and standard error as byte streams.

namespace platform {

// Makes standard output and standard error pass bytes through unchanged, so
// that a line break is "\n" on every target (the Windows C runtime would
// otherwise write "\r\n"). Pending output is flushed first. Calling it
// again is harmless.
void use_binary_standard_streams();

}  // namespace platform
