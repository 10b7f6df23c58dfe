// The gate of the process's end (end_gate.hpp). In the platform library,
// which every executable links: the crash watch, the exit interposers and
// the ways of ending all take it.
#include "platform/end_gate.hpp"

#include <atomic>
#include <cstdint>

#include "platform/end_watchers.hpp"
#include "platform/thread.hpp"

namespace platform {

void wait_for_process_end() noexcept { detail::wait_for_process_end(); }

}  // namespace platform

namespace platform::detail {

namespace {

// The system's id of the thread that holds the gate; no thread has id 0.
std::atomic<std::uint64_t> holder{0};

}  // namespace

EndGate take_end_gate() noexcept {
    const std::uint64_t self = current_thread_os_id();
    std::uint64_t first = 0;
    if (holder.compare_exchange_strong(first, self)) return EndGate::Taken;
    if (first == self) return EndGate::HeldAlready;
    wait_for_process_end();
}

}  // namespace platform::detail
