// The wall clock from CLOCK_REALTIME.
#include <time.h>

#include "platform/clock.hpp"

namespace platform {

namespace {
// GCC's 128-bit integer, named once so that -Wpedantic stays quiet.
__extension__ typedef unsigned __int128 Nanos;
}  // namespace

bool wall_clock_nanos_checked(Nanos& out) {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) {
        out = 0;
        return false;
    }
    out = static_cast<Nanos>(now.tv_sec) * 1'000'000'000u + static_cast<Nanos>(now.tv_nsec);
    return true;
}

}  // namespace platform
