// The floor that one thread per test costs: COUNT threads with the run's
// stack reservation, each created with a name and joined, at most PARALLEL
// at once, each doing nothing.
// Usage: thread_floor COUNT PARALLEL
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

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
    return 0;
}
