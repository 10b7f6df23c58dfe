// The colour rule of capability-described terminals, the built-in mintty
// description, and capability strings freed of their padding.
#include "platform/capability_terminal.hpp"

#include <utility>

namespace platform {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the padding request that text starts with, 0 when
// it starts with none: "$<", a number of milliseconds (digits, a fraction
// allowed), any of the '*' and '/' flags, ">".
std::size_t padding_length(std::string_view text) {
    if (!text.starts_with("$<")) return 0;
    std::size_t at = 2;
    std::size_t digits = 0;
    for (; at < text.size() && is_digit(text[at]); ++at) ++digits;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && is_digit(text[at]); ++at) ++digits;
    }
    if (digits == 0) return 0;
    while (at < text.size() && (text[at] == '*' || text[at] == '/')) ++at;
    if (at == text.size() || text[at] != '>') return 0;
    return at + 1;
}

}  // namespace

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

std::string without_padding(std::string_view capability) {
    std::string bytes;
    std::size_t at = 0;
    while (at < capability.size()) {
        if (const std::size_t padding = padding_length(capability.substr(at)); padding > 0) {
            at += padding;
        } else {
            bytes.push_back(capability[at++]);
        }
    }
    return bytes;
}

}  // namespace platform
