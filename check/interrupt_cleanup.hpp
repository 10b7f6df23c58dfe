#pragma once
// What an interrupt of the check (Ctrl-C, SIGTERM, a console close) must
// clean up before the process ends: the sandbox homes this process made and
// the tool processes it started, the listener above all. Each is registered
// as it is made and forgotten as the check removes or waits for it.
// Each is also handed to the leftover guard (platform/leftover_guard.hpp),
// where the check's executable has started one, so that a crash, an exit
// or a kill of the check leaves no listener running either.
//
// One lock guards the registry. Making and registering a home, starting and
// registering a child, removing a home, and every step that can reap a
// child (after which its id may name another process) happen under it, and
// the interrupt's clean-up takes it too: the clean-up never kills a process
// the check has reaped, nor misses a home made just before it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/child.hpp"

namespace check {

// A child process of the check that an interrupt ends. Its handle is not
// to be released while it runs: the destructor ends the child (killed, then
// waited for) unless it has been waited for already.
class TrackedChild {
public:
    // Starts the command, guarded (platform::Command::guarded), and
    // registers the child, under the lock.
    static platform::Result<TrackedChild> start(const platform::Command& command);

    TrackedChild(TrackedChild&&) noexcept = default;
    TrackedChild& operator=(TrackedChild&&) = delete;
    ~TrackedChild();

    std::optional<platform::PipeWriter> take_stdin() { return child_->take_stdin(); }
    std::optional<platform::PipeReader> take_stdout() { return child_->take_stdout(); }
    std::optional<platform::PipeReader> take_stderr() { return child_->take_stderr(); }
    std::uint32_t id() const { return child_->id(); }

    // As platform::Child's. wait blocks without the lock until the child has
    // ended, and only reaps it under the lock; once reaped, the child is no
    // longer registered.
    platform::Result<std::int32_t> wait();
    platform::Result<std::optional<std::int32_t>> try_wait();
    platform::Result<void> kill();
    // As wait, for at most the timeout: absent when the child still runs
    // then.
    platform::Result<std::optional<std::int32_t>> wait_for(std::chrono::milliseconds timeout);

private:
    explicit TrackedChild(std::unique_ptr<platform::Child> child) : child_(std::move(child)) {}

    // On the heap, so that the registry's pointer to it outlives moves.
    std::unique_ptr<platform::Child> child_;
};

// Makes a directory through make (which returns its path or raises) and
// registers it, under the lock, so that no interrupt falls between the two.
std::string make_tracked_home(const std::function<std::string()>& make);

// Removes the tree (platform::remove_tree) and forgets it, under the lock.
void remove_tracked_home(const std::string& path) noexcept;

// Ends every registered child (killed, then waited for) and removes every
// registered home; the registry is empty afterwards. What an interrupt
// runs; tests call it directly. A handle whose child it ended sees that
// child as waited for.
void clean_up_tracked() noexcept;

struct TrackedCount {
    std::size_t homes = 0;
    std::size_t children = 0;
};

// How much is registered now (for tests).
TrackedCount tracked_count();

// Installs the interrupt handling (platform/interrupt.hpp): clean_up_tracked,
// after which the lock is held for good, so that nothing is made or
// started while the process ends. Only the check's executable calls it.
platform::Result<void> install_interrupt_cleanup();

}  // namespace check
