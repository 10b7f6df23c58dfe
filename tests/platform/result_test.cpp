// The result type: an error is only ever made on purpose.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "platform/error.hpp"

namespace {

using Checked = platform::Result<bool, std::string>;

// A bare text would otherwise pick the bool side and read as success.
static_assert(!std::is_convertible_v<const char*, Checked>);
static_assert(!std::is_convertible_v<std::string, Checked>);
static_assert(!std::is_convertible_v<platform::OsError, platform::Result<void>>);
static_assert(std::is_convertible_v<bool, Checked>);
static_assert(std::is_convertible_v<platform::Unexpected<std::string>, Checked>);

TEST(Result, ErrorSideIsNamedAtTheReturn) {
    const Checked failed = platform::unexpected(std::string("some message"));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "some message");
    const Checked passed = false;
    ASSERT_TRUE(passed.ok());
    EXPECT_FALSE(passed.value());
}

TEST(Result, KindRendersByItsName) {
    const platform::OsError error{2, platform::ErrorKind::NotFound, "No such file"};
    EXPECT_EQ(platform::describe(error), "No such file (os error 2, kind NotFound)");
    EXPECT_EQ(platform::kind_name(platform::ErrorKind::UnexpectedEof), "UnexpectedEof");
}

}  // namespace
