// The crash watcher's room on POSIX: an alternate signal stack per thread,
// from its own mapping, with an inaccessible page below it so that a
// watcher that outgrew it would fault rather than write over what lies
// there. A pthread key releases it when the thread ends.
#include "platform/crash_stack.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// The watcher's own frames take a few KiB; the kernel's signal frame below
// them several more on machines with large vector registers.
constexpr std::size_t watcher_room = 64 * 1024;

std::size_t page_size() {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

// The guard page, then the room, in whole pages.
std::size_t mapping_size() {
    const std::size_t page = page_size();
    const std::size_t room = std::max<std::size_t>(watcher_room, SIGSTKSZ);
    return page + (room + page - 1) / page * page;
}

pthread_key_t room_key;
bool room_key_made = false;
pthread_once_t room_key_once = PTHREAD_ONCE_INIT;

void release_room(void* mapping) {
    const std::size_t page = page_size();
    stack_t current{};
    // Switched off first when it is still the thread's (a thread never ends
    // on it), so that no signal finds it gone.
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_sp == static_cast<char*>(mapping) + page) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        if (sigaltstack(&off, nullptr) != 0) return;
    }
    munmap(mapping, mapping_size());
}

void make_room_key() { room_key_made = pthread_key_create(&room_key, release_room) == 0; }

}  // namespace

void make_room_for_crash_watcher() noexcept {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    // Without the key the room could not be released: none is made.
    if (pthread_once(&room_key_once, make_room_key) != 0 || !room_key_made) return;

    const std::size_t page = page_size();
    const std::size_t size = mapping_size();
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return;
    if (mprotect(mapping, page, PROT_NONE) != 0 || pthread_setspecific(room_key, mapping) != 0) {
        munmap(mapping, size);
        return;
    }
    stack_t room{};
    room.ss_sp = static_cast<char*>(mapping) + page;
    room.ss_size = size - page;
    if (sigaltstack(&room, nullptr) != 0) {
        (void)pthread_setspecific(room_key, nullptr);
        munmap(mapping, size);
    }
}

}  // namespace platform
