#pragma once
// The process's standard streams as byte streams.

namespace platform {

// Makes the standard streams pass bytes through unchanged, so that a line
// break is "\n" on every target (the Windows C runtime would otherwise write
// "\r\n", and read input with CR LF folded and cut short at a Ctrl-Z).
// Pending output is flushed first. Calling it again is harmless.
void use_binary_standard_streams();

}  // namespace platform
