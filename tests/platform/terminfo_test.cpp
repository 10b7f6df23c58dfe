// Descriptions read from the system's terminfo database (Linux only:
// Windows ships no database).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/env.hpp"
#include "platform/fs.hpp"
#include "platform/terminal.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/temp_dir.hpp"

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

// Descriptions compiled by tic into a folder of the test's own, which
// TERMINFO points the lookup at while the test runs.
class CompiledDescriptions : public testing::Test {
protected:
    void SetUp() override {
        const platform::EnvVar before = platform::get_env("TERMINFO");
        if (before.is_set()) saved_ = before.value;
        ASSERT_TRUE(platform::write_file(folder_.join("entries.src"),
                                         "xterm-without-sgr0|xterm without sgr0,\n\tsgr0@, use=xterm,\n"
                                         "xterm-with-op-only|xterm without sgr0 and sgr,\n\tsgr0@, sgr@, use=xterm,\n"));
        const test_support::ProgramRun tic =
            test_support::run_program(TIC_PROGRAM, {"-o", folder_.path(), folder_.join("entries.src")});
        ASSERT_EQ(tic.status, 0) << tic.err;
        ASSERT_TRUE(platform::set_env("TERMINFO", folder_.path()));
    }

    void TearDown() override {
        if (saved_) (void)platform::set_env("TERMINFO", *saved_);
        else (void)platform::unset_env("TERMINFO");
    }

private:
    test_support::TempDir folder_{"terminfo"};
    std::optional<std::string> saved_;
};

// Without sgr0 the reset is sgr with every attribute off; without both,
// op, which takes no parameters.
TEST_F(CompiledDescriptions, ResetFallsBackToSgrWithItsAttributesOffThenToOp) {
    auto without_sgr0 = platform::find_described_terminal("xterm-without-sgr0");
    ASSERT_NE(without_sgr0, nullptr);
    EXPECT_EQ(without_sgr0->set_foreground(2), "\x1b[32m");
    EXPECT_EQ(without_sgr0->reset(), "\x1b(B\x1b[0m");

    auto op_only = platform::find_described_terminal("xterm-with-op-only");
    ASSERT_NE(op_only, nullptr);
    EXPECT_EQ(op_only->reset(), "\x1b[39;49m");
}

}  // namespace
