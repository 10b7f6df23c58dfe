// Environment variables of this process: set, read back, unset.
#include <string>

#include "platform/env.hpp"
#include "support.hpp"

namespace {

using platform_test::require;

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

}  // namespace
