// Seconds with a fixed number of decimals, in integers so that the
// rounding does not depend on floating point.
#include "harness/internal/report/time_text.hpp"

#include <cstdint>
#include <string>

namespace harness {

namespace {

// decimals is 2 or 3.
std::string seconds_text(std::chrono::nanoseconds time, int decimals) {
    const std::uint64_t unit = decimals == 3 ? 1'000'000 : 10'000'000;
    const std::uint64_t per_second = decimals == 3 ? 1000 : 100;
    std::uint64_t nanos = time.count() < 0 ? 0 : static_cast<std::uint64_t>(time.count());
    std::uint64_t units = nanos / unit + (nanos % unit >= unit / 2 ? 1 : 0);
    std::string fraction = std::to_string(units % per_second);
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    return std::to_string(units / per_second) + "." + fraction + "s";
}

}  // namespace

std::string seconds_three_decimals(std::chrono::nanoseconds time) { return seconds_text(time, 3); }

std::string seconds_two_decimals(std::chrono::nanoseconds time) { return seconds_text(time, 2); }

}  // namespace harness
