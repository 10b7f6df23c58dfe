// The wall clock from CLOCK_REALTIME; a thread's processor time from
// getrusage.
#include <sys/resource.h>
#include <time.h>

#include "platform/clock.hpp"

namespace platform {

// A failed read and a time before 1970 both give false with out set to zero.
bool wall_clock_nanos_checked(uint128& out) {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) {
        out = 0;
        return false;
    }
    // Widened before multiplying, so the product is 128-bit: 2 s and 5 ns give 2'000'000'005.
    out = static_cast<uint128>(now.tv_sec) * 1'000'000'000u + static_cast<uint128>(now.tv_nsec);
    return true;
}

ThreadTimes current_thread_times() {
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0) return {};
    auto micros = [](const timeval& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    };
    // Filled by position: user time first, then system time.
    return {micros(usage.ru_utime), micros(usage.ru_stime)};
}

}  // namespace platform
