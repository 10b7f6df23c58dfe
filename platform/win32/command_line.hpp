#pragma once
// A Windows command line split into arguments by CommandLineToArgvW's
// rules, without shell32: importing it loads user32, gdi32 and more, and
// every thread of the process then pays their attach and detach.
//
// The rules:
//   - The program, first: up to the next quote when the line starts with
//     one (the quotes are dropped), else up to the first space or tab;
//     nothing in it escapes anything.
//   - Then the arguments, separated by runs of spaces and tabs outside
//     quotes; an argument begins at any other character.
//   - Backslashes are literal unless a quote follows them: then each pair
//     gives one backslash, and an odd one left over makes the quote a
//     literal quote.
//   - Any other quote begins a run of quotes, which toggles quote mode:
//     counting the open quote mode as one quote already seen, every third
//     quote of the run is a literal quote, and one quote left over leaves
//     quote mode on (so "" inside quotes gives a quote and ends quote mode).
//   - The line's end ends the last argument, in quote mode or not.

#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

// The arguments, program first. An empty line gives none: there
// CommandLineToArgvW gives the executable's path, which the caller has.
std::vector<std::wstring> split_command_line(std::wstring_view line);

}  // namespace platform::win32
