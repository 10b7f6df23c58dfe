#pragma once
// A terminal described by capabilities: its set-foreground strings, already
// expanded for each colour it has, and its reset string. Both the database
// lookup and the built-in mintty description end up here.

#include <array>
#include <string>

#include "platform/terminal.hpp"

namespace platform {

class CapabilityTerminal : public Terminal {
public:
    // set_foreground_by_colour[n] is the expanded "setaf" for colour n,
    // needed for every n below colour_count (up to 16). reset is the first
    // of "sgr0", "sgr", "op" that the description has, expanded; empty when
    // it has none.
    CapabilityTerminal(int colour_count, std::array<std::string, 16> set_foreground_by_colour, std::string reset);

    bool changes_by_call() const override { return false; }
    // A bright colour (8 to 15) the terminal lacks falls back to its plain
    // form; a colour it still lacks gives no bytes.
    std::string set_foreground(int colour) override;
    std::string reset() override { return reset_; }

private:
    int colour_count_;
    std::array<std::string, 16> set_foreground_;
    std::string reset_;
};

}  // namespace platform
