#include "check/interrupt_cleanup.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/fs.hpp"
#include "platform/interrupt.hpp"
#include "platform/leftover_guard.hpp"

namespace check {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::string> homes;
    // Children not reaped yet: each id still names the check's own child.
    std::vector<platform::Child*> children;
};

// Never destroyed: the interrupt's clean-up may use it while the process
// ends.
Registry& registry() {
    static Registry* const instance = new Registry();
    return *instance;
}

bool is_registered(const Registry& tracked, const platform::Child* child) {
    return std::find(tracked.children.begin(), tracked.children.end(), child) != tracked.children.end();
}

// The guard holds the child itself (a pidfd, or a place in a job), never
// its id alone, so letting go of it just after the reaping is safe.
void forget(Registry& tracked, const platform::Child* child) {
    platform::release_child(child->id());
    std::erase(tracked.children, child);
}

// With the lock held.
void clean_up_locked(Registry& tracked) noexcept {
    // The children first: a listener still running may write into its home.
    for (platform::Child* child : tracked.children) {
        (void)child->kill();
        platform::release_child(child->id());
        (void)child->wait();
    }
    tracked.children.clear();
    for (const std::string& home : tracked.homes) {
        platform::remove_tree(home);
        platform::release_directory(home);
    }
    tracked.homes.clear();
}

void clean_up_for_interrupt() noexcept {
    Registry& tracked = registry();
    // Kept: the process ends after this, and until it does nothing new may
    // be made or started, nor anything reaped.
    tracked.mutex.lock();
    clean_up_locked(tracked);
}

platform::OsError moved_from() {
    return platform::make_error(platform::ErrorKind::InvalidInput, "child handle was moved from");
}

}  // namespace

platform::Result<TrackedChild> TrackedChild::start(const platform::Command& command) {
    Registry& tracked = registry();
    std::lock_guard lock(tracked.mutex);
    platform::Command guarded = command;
    guarded.guarded = true;
    auto started = platform::Child::start(guarded);
    if (!started) return platform::Unexpected{started.error()};
    auto child = std::make_unique<platform::Child>(std::move(started).value());
    try {
        tracked.children.push_back(child.get());
    } catch (...) {
        (void)child->kill();
        (void)child->wait();
        throw;
    }
    return TrackedChild(std::move(child));
}

TrackedChild::~TrackedChild() {
    if (!child_) return;
    Registry& tracked = registry();
    std::lock_guard lock(tracked.mutex);
    if (!is_registered(tracked, child_.get())) return;
    // Killed first, the child ends soon, so the wait under the lock is short.
    (void)child_->kill();
    (void)child_->wait();
    forget(tracked, child_.get());
}

platform::Result<std::int32_t> TrackedChild::wait() {
    for (;;) {
        auto code = wait_for(std::chrono::hours(1));
        if (!code) return platform::Unexpected{code.error()};
        if (code.value()) return *code.value();
    }
}

platform::Result<std::optional<std::int32_t>> TrackedChild::wait_for(std::chrono::milliseconds timeout) {
    if (!child_) return platform::Unexpected{moved_from()};
    Registry& tracked = registry();
    {
        std::lock_guard lock(tracked.mutex);
        auto ended = child_->try_wait();
        if (!ended || ended.value()) {
            forget(tracked, child_.get());
            return ended;
        }
    }
    // Not reaped, the id names this child until the reaping below, so the
    // wait for its end can go on without the lock (and an interrupt's
    // clean-up need not wait for it). A failed wait falls through to the
    // reaping, which then blocks.
    auto ended = platform::wait_for_process_exit(child_->id(), timeout);
    if (ended && !ended.value()) return std::optional<std::int32_t>();
    std::lock_guard lock(tracked.mutex);
    auto code = child_->wait();
    forget(tracked, child_.get());
    if (!code) return platform::Unexpected{code.error()};
    return std::optional<std::int32_t>(code.value());
}

platform::Result<std::optional<std::int32_t>> TrackedChild::try_wait() {
    if (!child_) return platform::Unexpected{moved_from()};
    Registry& tracked = registry();
    std::lock_guard lock(tracked.mutex);
    auto ended = child_->try_wait();
    if (!ended || ended.value()) forget(tracked, child_.get());
    return ended;
}

platform::Result<void> TrackedChild::kill() {
    if (!child_) return platform::Unexpected{moved_from()};
    std::lock_guard lock(registry().mutex);
    return child_->kill();
}

std::string make_tracked_home(const std::function<std::string()>& make) {
    Registry& tracked = registry();
    std::lock_guard lock(tracked.mutex);
    std::string path = make();
    try {
        tracked.homes.push_back(path);
    } catch (...) {
        platform::remove_tree(path);
        throw;
    }
    platform::guard_directory(path);
    return path;
}

void remove_tracked_home(const std::string& path) noexcept {
    Registry& tracked = registry();
    std::lock_guard lock(tracked.mutex);
    platform::remove_tree(path);
    platform::release_directory(path);
    std::erase(tracked.homes, path);
}

void clean_up_tracked() noexcept {
    Registry& tracked = registry();
    std::lock_guard lock(tracked.mutex);
    clean_up_locked(tracked);
}

TrackedCount tracked_count() {
    Registry& tracked = registry();
    std::lock_guard lock(tracked.mutex);
    return {tracked.homes.size(), tracked.children.size()};
}

platform::Result<void> install_interrupt_cleanup() {
    return platform::install_interrupt_cleanup(&clean_up_for_interrupt);
}

}  // namespace check
