// Terminal objects both platforms share: the capability colour rule and
// padding, the built-in mintty description, and the pipe names of MSYS and
// Cygwin.
#include <gtest/gtest.h>

#include "platform/capability_terminal.hpp"
#include "platform/env.hpp"
#include "platform/terminal.hpp"

namespace {

// Each slot holds its own index in angle brackets, so the text a terminal returns tells which slot
// it picked: "<2>" for a request of 10 means slot 2 was used.
std::array<std::string, 16> numbered_escapes() {
    std::array<std::string, 16> escapes;
    for (int colour = 0; colour < 16; ++colour) escapes[colour] = "<" + std::to_string(colour) + ">";
    return escapes;
}

TEST(CapabilityTerminal, BrightColoursFallBackAndMissingColoursGiveNothing) {
    struct Case {
        int colour_count;
        int colour;
        std::string expected;
    };
    // With 8 colours, bright 10 falls back to 10 - 8 = 2, while with 16 it keeps its own slot.
    // Colour 3 of 2 has no dark counterpart to fall back to, and 16 lies past the last slot, so
    // both give an empty string.
    const Case cases[] = {
        {8, 2, "<2>"}, {8, 10, "<2>"}, {16, 10, "<10>"}, {256, 15, "<15>"},
        {0, 2, ""},    {0, 10, ""},    {2, 3, ""},       {8, 16, ""},
    };
    for (const Case& c : cases) {
        platform::CapabilityTerminal terminal(c.colour_count, numbered_escapes(), "<reset>");
        EXPECT_EQ(terminal.set_foreground(c.colour), c.expected) << c.colour_count << " colours, colour " << c.colour;
        // Checked in each row, so the reset text must come back even where the colour count is 0.
        EXPECT_EQ(terminal.reset(), "<reset>");
        EXPECT_FALSE(terminal.changes_by_call());
    }
}

TEST(CapabilityTerminal, PaddingIsDroppedAndLookalikeTextKept) {
    struct Case {
        std::string_view capability;
        std::string expected;
    };
    // The third row drops three separate runs and keeps the escape and the "x" between them, so
    // one match must not end the scan. In the fifth, a "$<" that does not form a complete padding
    // mark stays in the text unchanged.
    const Case cases[] = {
        {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},            // vt100's sgr0
        {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},        // at the end
        {"$<5>\x1b[K$<3.5*/>x$<.5>", "\x1b[Kx"},    // anywhere; a fraction; both flags
        {"$<10/*>$<1*>", ""},                        // flags in either order
        {"$<>a$<*>b$<x>c$<2d$<2", "$<>a$<*>b$<x>c$<2d$<2"},  // no number, or no closing ">"
        {"\x1b[31m", "\x1b[31m"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::without_padding(c.capability), c.expected) << c.capability;
    }
}

TEST(Terminal, MinttyDescriptionWhenTermIsUnknown) {
    auto mintty = platform::make_mintty_terminal();
    EXPECT_EQ(mintty->set_foreground(2), "\x1b[32m");
    // Bright 9 gives the code of colour 1, 30 + (9 - 8) = 31, as on an eight-colour terminal.
    EXPECT_EQ(mintty->set_foreground(9), "\x1b[31m");
    EXPECT_EQ(mintty->reset(), "\x1b[0m");

    // The factory takes no arguments, so the environment has to be in place before the call.
    ASSERT_TRUE(platform::set_env("TERM", "no-such-terminal-anywhere"));
    ASSERT_TRUE(platform::set_env("MSYSCON", "mintty.exe"));
    auto chosen = platform::make_standard_output_terminal();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->set_foreground(6), "\x1b[36m");
    EXPECT_EQ(chosen->reset(), "\x1b[0m");
}

TEST(Terminal, PipeNamesOfMsysAndCygwinTerminals) {
    struct Case {
        std::string_view name;
        bool terminal;
    };
    // Each rejected name but the empty one breaks one part of the accepted form: direction, pty
    // number, identifier, prefix or leading backslash.
    const Case cases[] = {
        {"\\msys-dd50a72ab4668b33-pty0-to-master", true},
        {"\\cygwin-e022582115c10879-pty12-to-master", true},
        {"\\msys-dd50a72ab4668b33-pty0-from-master", false},
        {"\\msys-dd50a72ab4668b33-pty-to-master", false},
        {"\\msys-dd50a72ab4668b33-ptyx-to-master", false},
        {"\\msys--pty0-to-master", false},
        {"\\msys-pty0-to-master", false},
        {"\\other-dd50a72ab4668b33-pty0-to-master", false},
        {"msys-dd50a72ab4668b33-pty0-to-master", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::is_terminal_pipe_name(c.name), c.terminal) << c.name;
}

}  // namespace
