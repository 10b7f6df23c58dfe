// The decimal form of times and benchmark figures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "harness/internal/report/decimal_text.hpp"

namespace {

// The text must be the shortest that reads back as the same double, so strtod is compared exactly,
// without a tolerance. The largest double has 17 significant digits and 292 zeros, 309 digits in
// all; the smallest has its single 5 at the 324th decimal place.
TEST(DecimalText, ShortestRoundTripWithoutExponent) {
    struct Row {
        double value;
        std::string text;
    };
    const Row rows[] = {
        {0.0, "0"},
        {2.0, "2"},
        {0.25, "0.25"},
        {1e-7, "0.0000001"},
        {0.0123456, "0.0123456"},
        {123456789.125, "123456789.125"},
        {1e21, "1000000000000000000000"},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::numeric_limits<double>::max(), "17976931348623157" + std::string(292, '0')},
        {std::numeric_limits<double>::denorm_min(), "0." + std::string(323, '0') + "5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::string text = harness::decimal_text(row.value);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), row.value);
    }
}

}  // namespace
