// The installed exit watcher, which the backends' exit interposers ask.
#include "platform/exit_watch_relay.hpp"

#include <atomic>
#include <cstdint>

#include "platform/end_gate.hpp"
#include "platform/end_watchers.hpp"
#include "platform/this_process.hpp"

namespace platform {

namespace {

std::atomic<ExitWatcher> installed_watcher{nullptr};
// The process that installed the watcher. A child forked from it shares
// its memory, watcher included, but its exit is its own business.
std::atomic<std::uint32_t> watched_process{0};

}  // namespace

void install_exit_watcher(ExitWatcher watcher) {
    watched_process.store(current_process_id());
    installed_watcher.store(watcher);
}

namespace detail {

void watch_exit(std::string_view function, std::string_view argument) noexcept {
    ExitWatcher watcher = installed_watcher.load();
    if (watcher == nullptr || current_process_id() != watched_process.load()) return;
    // An end of this thread's own is under way (exit_process, a crash
    // being reported): the call is part of it and goes straight through.
    if (take_end_gate() == EndGate::HeldAlready) return;
    watcher(function, argument);
}

}  // namespace detail

}  // namespace platform
