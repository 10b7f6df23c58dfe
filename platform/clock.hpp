#pragma once
// Monotonic and wall-clock time, and the processor time of a thread.

#include <chrono>
#include <string>

namespace platform {

// Nanoseconds since 1970 need more than 64 bits to be safe for good.
__extension__ typedef unsigned __int128 uint128;

using MonotonicClock = std::chrono::steady_clock;

inline MonotonicClock::time_point monotonic_now() { return MonotonicClock::now(); }

// Whole nanoseconds since 1970-01-01 00:00:00 UTC; 0 when the clock reads
// earlier than that. On Windows the count moves in steps of 100 ns.
uint128 wall_clock_nanos();
// Same reading, but tells a clock set before 1970 apart (returns false).
bool wall_clock_nanos_checked(uint128& out);

std::string to_decimal(uint128 value);

void sleep_for(std::chrono::nanoseconds duration);

// The processor time the calling thread has used so far, in its own code
// and in the system's on its behalf: for benchmarks that weigh one thread.
struct ThreadTimes {
    std::chrono::microseconds user{0};
    std::chrono::microseconds system{0};
};
ThreadTimes current_thread_times();

}  // namespace platform
