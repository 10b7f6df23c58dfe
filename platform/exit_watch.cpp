// The installed exit watcher, which the backends' exit interposers ask.
#include "platform/exit_watch_relay.hpp"

#include <atomic>

#include "platform/process_end.hpp"

namespace platform {

namespace {

std::atomic<ExitWatcher> installed_watcher{nullptr};

}  // namespace

void install_exit_watcher(ExitWatcher watcher) { installed_watcher.store(watcher); }

namespace detail {

void watch_exit(std::string_view function, int status) noexcept {
    if (ExitWatcher watcher = installed_watcher.load()) watcher(function, status);
}

}  // namespace detail

}  // namespace platform
