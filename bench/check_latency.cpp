// Runs the exactly-once check against the configured tool several times and
// reports the median wall time against the check's fixed pauses.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/race/stream_hook_race.hpp"
#include "harness/failure.hpp"
#include "platform/clock.hpp"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    constexpr double floor_ms = 550.0;  // the 500 ms and 50 ms pauses
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto started = platform::monotonic_now();
        try {
            check::stream_and_hook_check_deliver_exactly_once();
        } catch (const harness::TestFailure& failure) {
            std::fprintf(stderr, "run %d failed: %s\n", i + 1, failure.message().c_str());
            return 1;
        }
        const std::chrono::duration<double, std::milli> elapsed = platform::monotonic_now() - started;
        times.push_back(elapsed.count());
        std::printf("run %d: %.1f ms\n", i + 1, elapsed.count());
    }
    if (times.empty()) return 1;
    std::sort(times.begin(), times.end());
    const std::size_t mid = times.size() / 2;
    const double median = times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
    std::printf("median_ms=%.1f floor_ms=%.0f ratio=%.3f\n", median, floor_ms, median / floor_ms);
    return 0;
}
