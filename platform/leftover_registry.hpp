#pragma once
// The leftover guard's list of guarded children and its one lock
// (platform/leftover_guard.hpp), as the portable process code (process.cpp)
// uses them. Not for use outside platform/.

#include <mutex>

#include "platform/child_backend.hpp"

namespace platform::detail {

std::unique_lock<std::mutex> lock_leftovers();

// With the lock held. A child just started, registered; may throw what an
// allocation throws.
void register_child(Child::Impl& child);
bool is_registered(const Child::Impl& child) noexcept;
// A child that has been reaped (or that could not be asked): registered no
// longer, here nor with the keeper.
void forget_child(Child::Impl& child) noexcept;

// With the lock held (process.cpp): kills the child unless it has been
// waited for, lets the keeper go of it, and waits for it. The guard holds
// the child itself (a pidfd, or a place in a job), never its id alone, so
// letting go of it just before the reaping is safe.
void end_child(Child::Impl& child) noexcept;

}  // namespace platform::detail
