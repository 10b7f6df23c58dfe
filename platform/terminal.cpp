// Choosing the terminal of standard output, and the name test for the pipes
// of MSYS and Cygwin terminals: the parts both platforms share.
#include "platform/terminal.hpp"

#include "platform/env.hpp"

namespace platform {

std::unique_ptr<Terminal> make_standard_output_terminal() {
    EnvVar term = get_env("TERM");
    if (term.is_set()) {
        if (auto described = find_described_terminal(term.value)) return described;
        EnvVar console = get_env("MSYSCON");
        if (console.is_set() && console.value == "mintty.exe") return make_mintty_terminal();
    }
    return make_console_terminal();
}

bool is_terminal_pipe_name(std::string_view name) {
    constexpr std::string_view msys = "\\msys-";
    constexpr std::string_view cygwin = "\\cygwin-";
    constexpr std::string_view end = "-to-master";
    if (name.starts_with(msys)) {
        name.remove_prefix(msys.size());
    } else if (name.starts_with(cygwin)) {
        name.remove_prefix(cygwin.size());
    } else {
        return false;
    }
    if (!name.ends_with(end)) return false;
    name.remove_suffix(end.size());
    // What is left: "<id>-pty<N>".
    std::size_t pty = name.rfind("-pty");
    if (pty == std::string_view::npos || pty == 0) return false;
    std::string_view number = name.substr(pty + 4);
    if (number.empty()) return false;
    for (char c : number) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace platform
