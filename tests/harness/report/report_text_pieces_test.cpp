// Times in seconds and benchmark summaries as the reports write them.
#include <gtest/gtest.h>

#include <chrono>

#include "harness/internal/report/bench_summary_text.hpp"
#include "harness/internal/report/time_text.hpp"

namespace {

using namespace std::chrono_literals;

// The cases call the text functions directly with fixed values and compare whole strings. Times
// are rounded to two or three decimals of a second, and benchmark figures get two decimals, commas
// and alignment.
TEST(TimeText, RoundsToTheNearestWithHalfWayUp) {
    struct Case {
        std::chrono::nanoseconds time;
        std::string three;
        std::string two;
    };
    // Each form rounds from the nanoseconds and not from the other form: 4,999,999 ns is 0.005s
    // with three decimals but 0.00s with two, while rounding 0.005 again would give 0.01.
    const Case cases[] = {
        {0ns, "0.000s", "0.00s"},
        {12ms, "0.012s", "0.01s"},
        {499'999ns, "0.000s", "0.00s"},
        {500'000ns, "0.001s", "0.00s"},
        {4'999'999ns, "0.005s", "0.00s"},
        {5ms, "0.005s", "0.01s"},
        {999'500'000ns, "1.000s", "1.00s"},
        {1'234'567'890ns, "1.235s", "1.23s"},
        {3723s, "3723.000s", "3723.00s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(harness::seconds_three_decimals(c.time), c.three) << c.time.count();
        EXPECT_EQ(harness::seconds_two_decimals(c.time), c.two) << c.time.count();
    }
}

TEST(BenchSummaryText, GroupsThousands) {
    struct Case {
        double nanoseconds;
        std::string text;
    };
    // Groups after the first are filled with zeros, as in 1,007.50. At most three commas are set,
    // so the last row keeps 2000 together in front.
    const Case cases[] = {
        {0, "0.00"},
        {7.5, "7.50"},
        {999.994, "999.99"},
        {1000, "1,000.00"},
        {1007.5, "1,007.50"},
        {1'000'007.5, "1,000,007.50"},
        {12'345'678.9, "12,345,678.90"},
        {1'234'567'890.25, "1,234,567,890.25"},
        {2'000'000'000'000.0, "2000,000,000,000.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(harness::grouped_nanoseconds(c.nanoseconds), c.text) << c.nanoseconds;
}

// The median is set to the right in 14 columns, and a longer one is not cut. A throughput of 0
// leaves out the MB/s part.
TEST(BenchSummaryText, AlignsTheMedianAndAddsThroughput) {
    EXPECT_EQ(harness::bench_summary_text({1234.5, 0.5, 0}), "      1,234.50 ns/iter (+/- 0.50)");
    EXPECT_EQ(harness::bench_summary_text({7.5, 1'500, 300}), "          7.50 ns/iter (+/- 1,500.00) = 300 MB/s");
    EXPECT_EQ(harness::bench_summary_text({123'456'789'012.0, 0, 0}), "123,456,789,012.00 ns/iter (+/- 0.00)");
}

}  // namespace
