#pragma once
// What the backends' exit interposers call before the real exit, _exit,
// _Exit, quick_exit, exec call, ExitProcess or TerminateProcess
// (platform/end_watchers.hpp). Not for use outside platform/.

#include <charconv>
#include <string_view>

namespace platform::detail {

// Tells the installed watcher, unless the call is not the watched
// process's (a child forked from it, say), no watcher is installed, or
// the process is already ending by an end of this thread's (its own
// exit_process, a crash being reported). A call made while another
// thread's end is under way waits for that end and never returns
// (platform/end_gate.hpp). argument is the call's argument as the
// watcher's line shows it.
void watch_exit(std::string_view function, std::string_view argument) noexcept;

// A status as an argument, written into digits.
inline std::string_view status_argument(char (&digits)[16], int status) noexcept {
    const auto end = std::to_chars(digits, digits + sizeof digits, status).ptr;
    return std::string_view(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace platform::detail
