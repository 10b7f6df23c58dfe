#pragma once
// The terminal behind standard output, for colouring words.
//
// Two kinds: one described by the terminal-capability database (found
// through TERM, or the built-in mintty description when TERM is unknown and
// MSYSCON is mintty.exe), whose colour changes are escape bytes written
// with the text; and, on Windows, the console, whose colour changes are
// calls made after the text so far has been passed on.

#include <memory>
#include <string>

namespace platform {

class Terminal {
public:
    virtual ~Terminal() = default;

    // True for the console kind: the caller passes on what it has written
    // so far before each colour change.
    virtual bool changes_by_call() const = 0;
    // Bytes to write (capability kind), or empty after the change was made
    // (console kind; a failing call is ignored).
    virtual std::string set_foreground(int colour) = 0;
    virtual std::string reset() = 0;
};

// A terminal object for standard output, or null when none can be made.
std::unique_ptr<Terminal> make_standard_output_terminal();

// Whether standard output is a terminal: a console or a terminal device,
// or, on Windows, the pipe of an MSYS or Cygwin terminal.
bool standard_output_is_terminal();

}  // namespace platform
