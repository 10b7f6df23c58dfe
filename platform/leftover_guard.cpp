// The portable half of the leftover guard: the one list of guarded children
// and directories under its one lock, the directories' handles and the
// interrupt's clean-up. The keeper (posix/) and the job (win32/) take the
// other ends.
#include "platform/leftover_guard.hpp"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fs.hpp"
#include "platform/interrupt.hpp"
#include "platform/leftover_guard_backend.hpp"
#include "platform/leftover_registry.hpp"

namespace platform {

namespace {

struct Registry {
    std::mutex mutex;
    // Children not reaped yet: each id still names this process's own child.
    std::vector<Child::Impl*> children;
    std::vector<std::string> directories;
};

// Never destroyed: the interrupt's clean-up may use it while the process
// ends.
Registry& registry() {
    static Registry* const instance = new Registry();
    return *instance;
}

// With the lock held.
void clean_up_locked(Registry& kept) noexcept {
    // The children first: a listener still running may write into its home.
    for (Child::Impl* child : kept.children) detail::end_child(*child);
    kept.children.clear();
    for (const std::string& directory : kept.directories) {
        remove_tree(directory);
        backend::release_directory(directory);
    }
    kept.directories.clear();
}

void clean_up_for_interrupt() noexcept {
    Registry& kept = registry();
    // Kept: the process ends after this, and until it does nothing new may
    // be made or started, nor anything reaped.
    kept.mutex.lock();
    clean_up_locked(kept);
}

}  // namespace

namespace detail {

std::unique_lock<std::mutex> lock_leftovers() { return std::unique_lock(registry().mutex); }

void register_child(Child::Impl& child) { registry().children.push_back(&child); }

bool is_registered(const Child::Impl& child) noexcept {
    const std::vector<Child::Impl*>& children = registry().children;
    return std::find(children.begin(), children.end(), &child) != children.end();
}

void forget_child(Child::Impl& child) noexcept {
    if (std::erase(registry().children, &child) == 0) return;
    backend::release_child(child.process.pid);
}

}  // namespace detail

Result<void> clean_up_leftovers_on_interrupt() { return install_interrupt_cleanup(&clean_up_for_interrupt); }

void clean_up_leftovers() noexcept {
    Registry& kept = registry();
    std::lock_guard lock(kept.mutex);
    clean_up_locked(kept);
}

LeftoverCount leftover_count() {
    Registry& kept = registry();
    std::lock_guard lock(kept.mutex);
    return {kept.directories.size(), kept.children.size()};
}

GuardedDirectory::~GuardedDirectory() {
    if (path_.empty()) return;
    Registry& kept = registry();
    std::lock_guard lock(kept.mutex);
    remove_tree(path_);
    backend::release_directory(path_);
    std::erase(kept.directories, path_);
}

Result<GuardedDirectory> create_guarded_temp_dir(std::string_view prefix) {
    Registry& kept = registry();
    std::lock_guard lock(kept.mutex);
    auto made = create_private_temp_dir(prefix);
    if (!made) return Unexpected{made.error()};
    std::string path = std::move(made).value();
    try {
        kept.directories.push_back(path);
    } catch (...) {
        remove_tree(path);
        throw;
    }
    backend::guard_directory(path);
    return GuardedDirectory(std::move(path));
}

}  // namespace platform
