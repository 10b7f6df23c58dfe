#pragma once
// A terminal described by capabilities: its set-foreground strings, already
// expanded for each colour it has, and its reset string. Both the database
// lookup and the built-in mintty description end up here.

#include <array>
#include <string>
#include <string_view>

#include "platform/terminal.hpp"

namespace platform {

class CapabilityTerminal : public Terminal {
public:
    // set_foreground_by_colour[n] is the expanded "setaf" for colour n,
    // needed for every n below colour_count (up to 16). reset is the first
    // of "sgr0", "sgr", "op" that the description has, expanded (sgr with
    // its nine attributes off); empty when it has none.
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

// An expanded capability without its padding requests ("$<2>",
// "$<5.5*>", "$<3/>"): they ask the writer for a delay, which a terminal
// emulator does not need, and written out as padding characters (NULs)
// they end up in logs and captures. Text that only looks like the start of
// one stays.
std::string without_padding(std::string_view capability);

}  // namespace platform
