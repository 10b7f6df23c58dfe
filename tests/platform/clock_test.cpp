// The wall clock, the monotonic clock, sleeping, 128-bit decimals and a
// thread's processor time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/clock.hpp"

namespace {

using namespace std::chrono_literals;

// Checks the wall clock against fixed dates and the standard clock, the monotonic clock against a
// sleep, and the decimal text of 128-bit numbers. This factor is 128 bits wide, so the products
// with seconds are too.
constexpr platform::uint128 nanos_per_second = 1'000'000'000;

TEST(PlatformWallClock, ReadsNanosecondsSince1970CloseToTheStandardClock) {
    platform::uint128 checked = 0;
    ASSERT_TRUE(platform::wall_clock_nanos_checked(checked));
    platform::uint128 plain = platform::wall_clock_nanos();
    // 2020-01-01 and 2200-01-01 as seconds since 1970.
    EXPECT_GT(checked, 1'577'836'800 * nanos_per_second);
    EXPECT_LT(checked, 7'258'118'400 * nanos_per_second);

    auto standard = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // The subtraction is unsigned and wraps when the standard reading is the later one; the cast
    // turns that back into a small negative number, as 5 - 8 becomes -3.
    auto difference = static_cast<long long>(plain - static_cast<platform::uint128>(standard));
    EXPECT_LT(difference < 0 ? -difference : difference, 60LL * 1'000'000'000) << "more than a minute apart";
}

TEST(PlatformMonotonicClock, AdvancesAtLeastBySleptTime) {
    auto before = platform::monotonic_now();
    platform::sleep_for(20ms);
    auto after = platform::monotonic_now();
    // Only a lower bound, since a busy machine may sleep far longer.
    EXPECT_GE(after - before, 20ms);
}

TEST(PlatformDecimal, RendersTheWhole128BitRange) {
    const platform::uint128 two_to_64 = static_cast<platform::uint128>(1) << 64;
    struct Row {
        platform::uint128 value;
        const char* text;
    };
    // The rows on both sides of 2^64 would expose a lost upper half: 2^64 would come out as "0".
    const Row rows[] = {
        {0, "0"},
        {7, "7"},
        {10, "10"},
        {1'000'000'007, "1000000007"},
        {two_to_64 - 1, "18446744073709551615"},
        {two_to_64, "18446744073709551616"},
        {~static_cast<platform::uint128>(0), "340282366920938463463374607431768211455"},
    };
    for (const Row& row : rows) EXPECT_EQ(platform::to_decimal(row.value), row.text);
}

// The calling thread's time grows while it computes.
TEST(PlatformThreadTimes, GrowAsTheThreadComputes) {
    const platform::ThreadTimes before = platform::current_thread_times();
    volatile std::uint64_t sum = 0;
    while (platform::current_thread_times().user <= before.user) {
        for (std::uint64_t i = 0; i < 100000; ++i) sum = sum + i;
    }
    EXPECT_GE(platform::current_thread_times().system, before.system);
}

}  // namespace
