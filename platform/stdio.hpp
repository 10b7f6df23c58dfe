#pragma once
// The process's standard streams as byte streams.

#include <string_view>

#include "platform/error.hpp"

namespace platform {

// A standard stream that the process was started without stays without
// one: its descriptor is taken up where the system would hand it to the
// next file opened (POSIX), so that a log file cannot become standard
// output or standard error. Writes to such a stream still fail as writes
// to a closed one do. Call it before anything is opened.
void keep_closed_standard_streams_closed();

// Makes the standard streams pass bytes through unchanged, so that a line
// break is "\n" on every target (the Windows C runtime would otherwise write
// "\r\n", and read input with CR LF folded and cut short at a Ctrl-Z).
// Pending output is flushed first. Calling it again is harmless.
void use_binary_standard_streams();

// Passes every line that a program writes through the C and C++ streams
// to standard output on at once, as the report's own writes are, so that a
// test's output that is not captured falls between the report's lines in
// the order written. (The Windows C runtime has no line buffering: there
// the stream is left unbuffered.)
void line_buffer_standard_output();

// Writes every byte to the standard output stream itself, past the C and
// C++ stream buffers (which the output capture of tests takes over). A
// closed, full or broken stream comes back as the error (BrokenPipe when
// the reader has gone); it never raises a signal in this process, because
// the process ignores SIGPIPE.
Result<void> write_standard_output(std::string_view bytes);

}  // namespace platform
