/*
 * Reads the wall clock, writes 128-bit counts in decimal and sleeps.
 */
#include "platform/clock.hpp"

#include <algorithm>
#include <thread>

namespace platform {

uint128 wall_clock_nanos() {
    uint128 nanos = 0;
    return wall_clock_nanos_checked(nanos) ? nanos : 0;
}

std::string to_decimal(uint128 value) {
    std::string digits;
    // Yields the lowest digit first, hence the reversal below; testing last makes 0 give "0", not
    // an empty text.
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

void sleep_for(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace platform
