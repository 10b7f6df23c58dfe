#pragma once
// What a process leaves behind when it ends without cleaning up after
// itself (a crash, a call of exit, fail-fast, a kill): child processes that
// still run and directories it made. A guard that does not depend on the
// process's own last moments ends them.
//
// On POSIX the guard is a keeper process, forked from this one at the
// start, which is told of each child (through a pidfd, so that a reused id
// can never be mistaken for it) and each directory; once this process has
// ended, however it ended, the keeper kills the children still registered
// and removes the directories still registered, then ends too.
// On Windows the children are put in a job object, before they run, that
// kills them and every process they started when its last handle, this
// process's own, closes; directories stay, since no process outlives this
// one there to remove them.
//
// Guarding is best effort: where a step fails, what it was about is left
// as it would be without a guard, and the process goes on as usual.

#include <cstdint>
#include <string_view>

#include "platform/error.hpp"

namespace platform {

// Starts the guard. Call it while the process still has one thread, after
// keep_closed_standard_streams_closed and before anything else is opened
// (the keeper is a copy of the process at this point). A second call does
// nothing. Without it, the calls below do nothing.
Result<void> start_leftover_guard();

// A child is guarded from its start when its command says so
// (platform::Command::guarded): ended with this process unless released
// first. Released once it has been waited for (its id may then name
// another process).
void release_child(std::uint32_t id) noexcept;

// A directory this process made: removed after this process ends unless
// released first (once this process has removed it itself).
void guard_directory(std::string_view path) noexcept;
void release_directory(std::string_view path) noexcept;

}  // namespace platform
