// The wall clock from GetSystemTimePreciseAsFileTime: 100 ns steps since
// 1601-01-01 UTC; a thread's processor time from GetThreadTimes.
#include <windows.h>

#include <cstdint>

#include "platform/clock.hpp"

namespace platform {

bool wall_clock_nanos_checked(uint128& out) {
    // 1601-01-01 to 1970-01-01 in 100 ns steps.
    constexpr std::uint64_t unix_epoch_ticks = 116'444'736'000'000'000ull;
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    if (ticks < unix_epoch_ticks) {
        out = 0;
        return false;
    }
    out = static_cast<uint128>(ticks - unix_epoch_ticks) * 100u;
    return true;
}

ThreadTimes current_thread_times() {
    FILETIME created{};
    FILETIME exited{};
    FILETIME system{};
    FILETIME user{};
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &system, &user)) return {};
    auto micros = [](const FILETIME& time) {
        const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        return std::chrono::microseconds(ticks / 10);
    };
    return {micros(user), micros(system)};
}

}  // namespace platform
