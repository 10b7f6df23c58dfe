#pragma once
// nelk's standard streams: whole input, flushed output lines, diagnostics.

#include <string>
#include <string_view>

namespace nelk {

// Everything on standard input up to its end (empty when it cannot be read).
std::string read_all_stdin();

// Writes the bytes to standard output and flushes them at once, so a reader
// sees each line as soon as it is printed. False when the write failed (the
// reader has gone).
bool write_stdout(std::string_view bytes);

// "nelk: <text>" and a line feed on standard error.
void report(std::string_view text);

// The bytes on standard error, as they are, in one write.
void write_stderr(std::string_view bytes);

}  // namespace nelk
