#pragma once
// What the leftover guard (platform/leftover_guard.hpp) asks of the guard
// for other ends than an interrupt, the keeper on POSIX (posix/) and the
// job on Windows (win32/): the process backends when they start a guarded
// child, and the portable half (leftover_guard.cpp) as the children and
// directories come and go. Not for use outside platform/.

#include <cstdint>
#include <string_view>

#include "platform/child_backend.hpp"

namespace platform::backend {

// Whether this process has started a guard.
bool guard_started() noexcept;

// Ties a child that has just been started to the guard: on POSIX the
// keeper gets a pidfd for it; on Windows it joins the job, which takes in
// the processes it starts from then on only, so it must not have run yet.
// Best effort: where a step fails, the child runs on unguarded.
void join_guard(const OsProcess& process) noexcept;

// The guard lets go of a child once it has been waited for (its id may then
// name another process), and of a directory once this process has removed
// it; it removes a directory it was told of after this process ends.
void release_child(std::uint32_t id) noexcept;
void guard_directory(std::string_view path) noexcept;
void release_directory(std::string_view path) noexcept;

}  // namespace platform::backend
