// Whether this process has begun to end by its own call (exit_process and
// the like): the exit interposers then pass every call straight through.
// In the platform library, since the ways of ending live there.
#include <atomic>

#include "platform/exit_watch_relay.hpp"

namespace platform::detail {

namespace {

std::atomic<bool> own_exit{false};

}  // namespace

void mark_own_exit() noexcept { own_exit.store(true); }

bool own_exit_started() noexcept { return own_exit.load(); }

}  // namespace platform::detail
