// Terminals on POSIX: descriptions come from the terminfo database through
// ncurses; there is no console, so without a description there is no
// terminal object.
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/capability_terminal.hpp"
#include "platform/terminal.hpp"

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

// tiparm's answer, without padding: a null answer (a malformed capability)
// gives no bytes.
std::string expanded_without_padding(const char* expanded) {
    return expanded == nullptr ? std::string() : without_padding(expanded);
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
        foreground_by_colour[static_cast<std::size_t>(colour)] = expanded_without_padding(tiparm(setaf, colour));
    }
    std::string reset_bytes;
    for (const char* name : {"sgr0", "sgr", "op"}) {
        char* capability = tigetstr(const_cast<char*>(name));
        if (!has_string(capability)) continue;
        // sgr takes nine attributes, all off for a reset; expanded without
        // them it would read whatever lies where they should be.
        const bool takes_attributes = std::string_view(name) == "sgr";
        reset_bytes = expanded_without_padding(takes_attributes ? tiparm(capability, 0, 0, 0, 0, 0, 0, 0, 0, 0)
                                                                : tiparm(capability));
        break;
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
