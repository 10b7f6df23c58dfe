#pragma once
// What this process must not leave behind, and its one owner: the children
// it starts guarded (platform::Command::guarded) and the directories it
// makes guarded (create_guarded_temp_dir). Each is registered once, as it
// is made, under one lock, and ends in one of three ways:
// - its handle goes: a guarded child is killed and reaped when its Child is
//   dropped (unless it has been waited for), a GuardedDirectory removes its
//   tree;
// - an interrupt (Ctrl-C, SIGTERM, a closed console), once
//   clean_up_leftovers_on_interrupt has run: every guarded child is killed
//   and reaped and every guarded directory removed before the process ends
//   as the interrupt ends it;
// - any other end (a crash, a call of exit, fail-fast, a kill): a guard that
//   does not depend on the process's own last moments, once
//   start_leftover_guard has run. On POSIX it is a keeper process, forked
//   from this one at the start, which is told of each child (through a
//   pidfd, so that a reused id can never be mistaken for it) and each
//   directory; once this process has ended, however it ended, the keeper
//   kills the children still registered and removes the directories still
//   registered, then ends too. On Windows the children are put in a job
//   object, before they run, that kills them and every process they started
//   when its last handle, this process's own, closes; directories stay,
//   since no process outlives this one there to remove them.
//
// The lock is held by every step that the interrupt's clean-up could meet:
// starting and registering a child, making and registering a directory,
// removing a directory, and every step that can reap a child (after which
// its id may name another process); the clean-up takes it too, and keeps
// it. So the clean-up never kills a process that was reaped, nor misses a
// child or a directory made just before it.
//
// The guard is best effort: where a step fails, what it was about is left
// as it would be without a guard, and the process goes on as usual.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.hpp"

namespace platform {

// Starts the guard for ends other than an interrupt. Call it while the
// process still has one thread, after keep_closed_standard_streams_closed
// and before anything else is opened (the keeper is a copy of the process
// at this point). A second call does nothing. Without it, only the handles
// and an interrupt end what is registered.
Result<void> start_leftover_guard();

// Installs the interrupt handling (platform/interrupt.hpp): an interrupt
// runs clean_up_leftovers and keeps the lock for good, so that nothing is
// started, made or reaped while the process ends.
Result<void> clean_up_leftovers_on_interrupt();

// Ends every guarded child (killed, then waited for) and removes every
// guarded directory; nothing is registered afterwards. What an interrupt
// runs; tests call it directly. A handle whose child it ended sees that
// child as waited for.
void clean_up_leftovers() noexcept;

struct LeftoverCount {
    std::size_t directories = 0;
    std::size_t children = 0;
};

// How much is registered now (for tests).
LeftoverCount leftover_count();

// A directory made by create_guarded_temp_dir, removed with everything in
// it, errors ignored, when the handle goes (or by an interrupt's clean-up
// before that). Only that function hands one out: the handle deletes the
// whole tree it holds, so it must never be pointed at one it did not make.
class GuardedDirectory {
public:
    GuardedDirectory(const GuardedDirectory&) = delete;
    GuardedDirectory& operator=(const GuardedDirectory&) = delete;
    GuardedDirectory(GuardedDirectory&& other) noexcept : path_(std::exchange(other.path_, std::string())) {}
    GuardedDirectory& operator=(GuardedDirectory&&) = delete;
    ~GuardedDirectory();

    const std::string& path() const { return path_; }

private:
    friend Result<GuardedDirectory> create_guarded_temp_dir(std::string_view prefix);
    explicit GuardedDirectory(std::string path) : path_(std::move(path)) {}

    std::string path_;
};

// As create_private_temp_dir (platform/fs.hpp), made and registered under
// the lock: an interrupt's clean-up removes it however soon it comes.
Result<GuardedDirectory> create_guarded_temp_dir(std::string_view prefix);

}  // namespace platform
