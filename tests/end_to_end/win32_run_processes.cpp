/*
 * Returns the listener recorded under temp_dir unless a wait of zero milliseconds shows that it
 * ended; a failed wait counts as still running.
 */
#include <chrono>

#include "interrupt_support.hpp"
#include "platform/child.hpp"
#include "run_processes.hpp"

namespace e2e {

std::vector<std::uint32_t> live_processes_of_run(const std::string& temp_dir) {
    using namespace std::chrono_literals;
    const auto listener = listener_pid(temp_dir);
    if (!listener) return {};
    auto ended = platform::wait_for_process_exit(*listener, 0ms);
    if (ended && ended.value()) return {};
    return {*listener};
}

}  // namespace e2e
