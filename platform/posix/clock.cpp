// The wall clock from CLOCK_REALTIME.
#include <time.h>

#include "platform/clock.hpp"

namespace platform {

bool wall_clock_nanos_checked(uint128& out) {
    timespec now{};
    // Seconds before 1970 are negative and would wrap to a huge unsigned value, so they fail like
    // a clock error, with out zeroed.
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) {
        out = 0;
        return false;
    }
    out = static_cast<uint128>(now.tv_sec) * 1'000'000'000u + static_cast<uint128>(now.tv_nsec);
    return true;
}

}  // namespace platform
