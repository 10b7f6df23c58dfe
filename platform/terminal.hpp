#pragma once
// The terminal behind standard output, for colouring words.
//
// Two kinds: one described by the terminal-capability database (found
// through TERM, or the built-in mintty description when TERM is unknown and
// MSYSCON is mintty.exe), whose colour changes are escape bytes written
// with the text; and, on Windows, the console, whose colour changes are
// calls made after the text so far has been passed on.
//
// Colours use the usual numbering: 0 black, 1 red, 2 green, 3 yellow,
// 4 blue, 5 magenta, 6 cyan, 7 white, and 8 to 15 their bright forms.

#include <memory>
#include <string>
#include <string_view>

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

// A terminal object for standard output, or null when none can be made:
// the description TERM names; else, when TERM is set and MSYSCON is
// "mintty.exe", the built-in mintty description; else, on Windows, the
// console (whether or not standard output is one).
std::unique_ptr<Terminal> make_standard_output_terminal();

// The terminal that the database's description of term_name gives, or
// null when the database has no such description. Windows ships no
// database, so there it is always null.
std::unique_ptr<Terminal> find_described_terminal(std::string_view term_name);

// The built-in description for mintty: ESC "[3" colour "m" to set the
// foreground, ESC "[0m" to reset, 8 colours.
std::unique_ptr<Terminal> make_mintty_terminal();

// The console terminal on Windows: remembers the console's attributes as
// they are now (white on black when they cannot be read). Null elsewhere.
std::unique_ptr<Terminal> make_console_terminal();

// Whether standard output is a terminal: a console or a terminal device,
// or, on Windows, the pipe of an MSYS or Cygwin terminal.
bool standard_output_is_terminal();

// Whether a pipe's name (as Windows gives it, without the device prefix)
// is the output pipe of an MSYS or Cygwin terminal:
// "\msys-<id>-pty<N>-to-master" or "\cygwin-<id>-pty<N>-to-master".
bool is_terminal_pipe_name(std::string_view pipe_name);

}  // namespace platform
