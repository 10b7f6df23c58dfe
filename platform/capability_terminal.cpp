// The colour rule of capability-described terminals, and the built-in
// mintty description.
#include "platform/capability_terminal.hpp"

#include <utility>

namespace platform {

CapabilityTerminal::CapabilityTerminal(int colour_count, std::array<std::string, 16> set_foreground_by_colour,
                                       std::string reset)
    : colour_count_(colour_count), set_foreground_(std::move(set_foreground_by_colour)), reset_(std::move(reset)) {}

std::string CapabilityTerminal::set_foreground(int colour) {
    if (colour >= 8 && colour <= 15 && colour >= colour_count_) colour -= 8;
    if (colour < 0 || colour >= colour_count_ || colour >= 16) return {};
    return set_foreground_[static_cast<std::size_t>(colour)];
}

std::unique_ptr<Terminal> make_mintty_terminal() {
    std::array<std::string, 16> set_foreground;
    for (int colour = 0; colour < 8; ++colour) set_foreground[colour] = "\x1b[3" + std::to_string(colour) + "m";
    return std::make_unique<CapabilityTerminal>(8, std::move(set_foreground), "\x1b[0m");
}

}  // namespace platform
