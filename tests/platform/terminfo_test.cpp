// Descriptions read from the system's terminfo database (Linux only:
// Windows ships no database).
#include <gtest/gtest.h>

#include "platform/terminal.hpp"

namespace {

TEST(TerminfoTerminal, ColoursAndResetFromTheDatabase) {
    auto xterm = platform::find_described_terminal("xterm-256color");
    ASSERT_NE(xterm, nullptr);
    EXPECT_FALSE(xterm->changes_by_call());
    EXPECT_EQ(xterm->set_foreground(2), "\x1b[32m");
    EXPECT_EQ(xterm->set_foreground(9), "\x1b[91m");  // 256 colours: bright red is its own
    EXPECT_EQ(xterm->reset(), "\x1b(B\x1b[m");        // sgr0

    // No setaf: no colour; sgr0's padding "$<2>" is a delay, not text.
    auto vt100 = platform::find_described_terminal("vt100");
    ASSERT_NE(vt100, nullptr);
    EXPECT_EQ(vt100->set_foreground(2), "");
    EXPECT_EQ(vt100->reset(), "\x1b[m\x0f");

    auto dumb = platform::find_described_terminal("dumb");
    ASSERT_NE(dumb, nullptr);
    EXPECT_EQ(dumb->set_foreground(2), "");
    EXPECT_EQ(dumb->reset(), "");

    EXPECT_EQ(platform::find_described_terminal("no-such-terminal-anywhere"), nullptr);
    EXPECT_EQ(platform::find_described_terminal(""), nullptr);
}

}  // namespace
