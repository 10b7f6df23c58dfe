// Environment variables of this process: set, read back, unset.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/env.hpp"
#include "probe_child.hpp"
#include "tests/support/program_run.hpp"

namespace {

using platform_test::probe_command;
using test_support::require;
using test_support::run_program;

TEST(PlatformEnv, ValuesRoundTripAndUnsetIsToldApartFromEmpty) {
    const std::string name = "PLATFORM_TEST_ENV_VALUE";
    require(platform::unset_env(name), "unset");
    EXPECT_EQ(platform::get_env(name).state, platform::EnvVar::State::Unset);

    for (std::string value : {"plain", "", "  padded  ", "a=b", "\xC3\xBCnicode \xE2\x98\x83 \xF0\x9F\x98\x80"}) {
        SCOPED_TRACE(value);
        require(platform::set_env(name, value), "set");
        platform::EnvVar var = platform::get_env(name);
        EXPECT_EQ(var.state, platform::EnvVar::State::Set);
        EXPECT_TRUE(var.is_set());
        EXPECT_EQ(var.value, value);
    }

    require(platform::unset_env(name), "unset again");
    EXPECT_FALSE(platform::get_env(name).is_set());
    require(platform::unset_env(name), "unset an unset variable");
}

TEST(PlatformEnv, NamesThatCannotExistAreRefused) {
    // An '=' in a name would make the entry read as another name's value.
    for (std::string name : {"", "A=B"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::set_env(name, "x").ok());
        EXPECT_EQ(platform::get_env(name).state, platform::EnvVar::State::Unset);
    }
}

TEST(PlatformEnv, ChangesOnAnotherThreadDoNotDisturbChildrenBeingStarted) {
    // New names make the environment grow, which moves it in memory while
    // a child's copy of it is being taken.
    std::atomic<bool> done{false};
    std::thread changer([&] {
        while (!done) {
            for (int i = 0; i < 50; ++i) (void)platform::set_env("PLATFORM_TEST_ENV_CHURN_" + std::to_string(i), "x");
            for (int i = 0; i < 50; ++i) (void)platform::unset_env("PLATFORM_TEST_ENV_CHURN_" + std::to_string(i));
            // Leaves the starts room to take the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 0; i < 10; ++i) {
        auto command = probe_command({"env", "PLATFORM_TEST_ENV_PAIR"});
        command.env = {{"PLATFORM_TEST_ENV_PAIR", std::to_string(i)}};
        auto result = run_program(command);
        EXPECT_EQ(result.out, "set:" + std::to_string(i)) << result.err;
    }
    done = true;
    changer.join();
}

}  // namespace
