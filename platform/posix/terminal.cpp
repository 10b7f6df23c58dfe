// Terminals on POSIX: descriptions come from the terminfo database through
// ncurses; there is no console, so without a description there is no
// terminal object.
#include <unistd.h>

#include <array>
#include <string>

#include "platform/capability_terminal.hpp"
#include "platform/terminal.hpp"
#include "platform/thread_local_value.hpp"

// Last: these headers define capability names such as set_foreground as
// macros.
#include <curses.h>
#include <term.h>

namespace platform {

namespace {

// tigetstr's answer for a capability that is absent or not a string.
bool has_string(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// tputs hands the expanded bytes to a plain function one at a time.
thread_local ThreadLocalValue<std::string*> tputs_target;

int append_to_target(int byte) {
    tputs_target.value->push_back(static_cast<char>(byte));
    return byte;
}

// Interprets padding ("$<2>") the way the library does for a terminal, so
// that no padding notation reaches the output as text.
std::string with_padding_applied(const char* expanded) {
    std::string bytes;
    if (expanded == nullptr) return bytes;
    tputs_target.value = &bytes;
    tputs(expanded, 1, append_to_target);
    tputs_target.value = nullptr;
    return bytes;
}

// Everything is read and expanded while the description is loaded, then
// the description is released: the terminal object needs no library state
// afterwards.
std::unique_ptr<Terminal> read_loaded_description() {
    char* setaf = tigetstr(const_cast<char*>("setaf"));
    char* setab = tigetstr(const_cast<char*>("setab"));
    int colours = 0;
    if (has_string(setaf) && has_string(setab)) {
        int number = tigetnum(const_cast<char*>("colors"));
        colours = number > 0 ? number : 0;
    }
    std::array<std::string, 16> foreground_by_colour;
    for (int colour = 0; colour < colours && colour < 16; ++colour) {
        foreground_by_colour[static_cast<std::size_t>(colour)] = with_padding_applied(tiparm(setaf, colour));
    }
    std::string reset_bytes;
    for (const char* name : {"sgr0", "sgr", "op"}) {
        char* capability = tigetstr(const_cast<char*>(name));
        if (has_string(capability)) {
            reset_bytes = with_padding_applied(tiparm(capability));
            break;
        }
    }
    return std::make_unique<CapabilityTerminal>(colours, std::move(foreground_by_colour), std::move(reset_bytes));
}

}  // namespace

std::unique_ptr<Terminal> find_described_terminal(std::string_view term_name) {
    std::string name(term_name);
    if (name.empty() || name.find('\0') != std::string::npos) return nullptr;
    TERMINAL* previous = cur_term;
    int status = 0;
    // With a status pointer, a missing description or database is reported
    // there instead of ending the process.
    if (setupterm(name.c_str(), STDOUT_FILENO, &status) != OK) {
        set_curterm(previous);
        return nullptr;
    }
    std::unique_ptr<Terminal> terminal = read_loaded_description();
    TERMINAL* loaded = set_curterm(previous);
    if (loaded != previous) del_curterm(loaded);
    return terminal;
}

std::unique_ptr<Terminal> make_console_terminal() { return nullptr; }

bool standard_output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace platform
