#pragma once
// What the process backends (posix/child.cpp, win32/child.cpp) ask of
// the leftover guard (platform/leftover_guard.hpp) when they start a child
// whose command is guarded. Not for use outside platform/.

#include "platform/child_backend.hpp"

namespace platform::backend {

// Whether this process has started a guard.
bool guard_started() noexcept;

// Ties a child that has just been started to the guard: on POSIX the
// keeper gets a pidfd for it; on Windows it joins the job, which takes in
// the processes it starts from then on only, so it must not have run yet.
// Best effort: where a step fails, the child runs on unguarded.
void join_guard(const OsProcess& process) noexcept;

}  // namespace platform::backend
