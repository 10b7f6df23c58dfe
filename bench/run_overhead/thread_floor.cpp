// The floor that one thread per test costs: COUNT threads with the run's
// stack reservation, each created with a name and joined, at most PARALLEL
// at once, each doing nothing. With MAIN_THREAD_TIMES set, the processor
// time of the thread that starts and joins them goes to standard error as
// "main_thread_us USER SYSTEM" (bench/main_thread_cost.sh).
// Usage: thread_floor COUNT PARALLEL
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/clock.hpp"
#include "platform/env.hpp"
#include "platform/thread.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: thread_floor COUNT PARALLEL\n", stderr);
        return 2;
    }
    const long count = std::atol(argv[1]);
    const long parallel = std::atol(argv[2]);
    std::deque<platform::Thread> running;
    for (long i = 0; i < count; ++i) {
        if (static_cast<long>(running.size()) == parallel) {
            (void)running.front().join();
            running.pop_front();
        }
        auto started = platform::Thread::start("w1_" + std::to_string(i + 1), platform::default_stack_reservation, [] {});
        if (!started) {
            std::fputs("thread start failed\n", stderr);
            return 1;
        }
        running.push_back(std::move(started).value());
    }
    for (auto& thread : running) (void)thread.join();
    if (platform::get_env("MAIN_THREAD_TIMES").is_set()) {
        const platform::ThreadTimes times = platform::current_thread_times();
        std::fprintf(stderr, "main_thread_us %lld %lld\n", static_cast<long long>(times.user.count()),
                     static_cast<long long>(times.system.count()));
    }
    return 0;
}
