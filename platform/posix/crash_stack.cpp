// The crash watcher's room on POSIX: an alternate signal stack per thread,
// from its own mapping, with an inaccessible page below it so that a
// watcher that outgrew it would fault rather than write over what lies
// there. A pthread key hands it back when the thread ends.
//
// Rooms are kept for the next thread rather than unmapped: a thread takes
// a free one as it starts and gives it back as it ends, and a room is
// mapped only when none is free. A mapping made and unmapped per thread
// cost every thread start more than the start itself: both take the
// process's memory-map lock, which every page fault of every thread waits
// for, and an unmap makes the kernel interrupt every other processor that
// runs the process to flush its address cache, so the cost grew with the
// processors in use.
#include "platform/crash_stack.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// The watcher's own frames take a few KiB; the kernel's signal frame below
// them several more on machines with large vector registers.
constexpr std::size_t watcher_room = 64 * 1024;

// Free rooms kept beyond this are unmapped: a test that once ran thousands
// of threads at once must not leave the process that many mappings, of
// which it may have only some tens of thousands.
constexpr std::size_t most_rooms_kept = 1024;

std::size_t page_size() {
    static const std::size_t size = [] {
        const long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
    }();
    return size;
}

// The guard page, then the room, in whole pages.
std::size_t mapping_size() {
    static const std::size_t size = [] {
        const std::size_t page = page_size();
        const std::size_t room = std::max<std::size_t>(watcher_room, SIGSTKSZ);
        return page + (room + page - 1) / page * page;
    }();
    return size;
}

char* room_start(void* mapping) { return static_cast<char*>(mapping) + page_size(); }

// The free rooms (their mappings), under one lock that each thread takes
// twice, for a few instructions. Never destroyed: threads may end after
// the static destructors have run.
struct FreeRooms {
    std::mutex lock;
    std::vector<void*> mappings;
};

FreeRooms& free_rooms() {
    static FreeRooms* const rooms = new FreeRooms();
    return *rooms;
}

void* new_room() {
    void* mapping = mmap(nullptr, mapping_size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    if (mprotect(mapping, page_size(), PROT_NONE) != 0) {
        munmap(mapping, mapping_size());
        return nullptr;
    }
    return mapping;
}

void* take_room() {
    {
        FreeRooms& rooms = free_rooms();
        std::lock_guard<std::mutex> held(rooms.lock);
        if (!rooms.mappings.empty()) {
            void* mapping = rooms.mappings.back();
            rooms.mappings.pop_back();
            return mapping;
        }
    }
    return new_room();
}

void give_back_room(void* mapping) {
    try {
        FreeRooms& rooms = free_rooms();
        std::lock_guard<std::mutex> held(rooms.lock);
        if (rooms.mappings.size() < most_rooms_kept) {
            rooms.mappings.push_back(mapping);
            return;
        }
    } catch (...) {
        // No memory to keep it: unmapped below.
    }
    munmap(mapping, mapping_size());
}

pthread_key_t room_key;
bool room_key_made = false;
pthread_once_t room_key_once = PTHREAD_ONCE_INIT;

// The key's destructor, as the thread ends.
void release_room(void* mapping) {
    // Switched off first (a thread never ends on it), so that no signal
    // finds it after another thread has taken it. A stack the thread's own
    // code set in its place stays; so does ours when the thread is running
    // on it (it ends from a signal handler), and it is not given back.
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    stack_t previous{};
    if (sigaltstack(&off, &previous) != 0) return;
    if (!(previous.ss_flags & SS_DISABLE) && previous.ss_sp != room_start(mapping)) {
        (void)sigaltstack(&previous, nullptr);
    }
    give_back_room(mapping);
}

void make_room_key() { room_key_made = pthread_key_create(&room_key, release_room) == 0; }

}  // namespace

void make_room_for_crash_watcher() noexcept {
    // Without the key the room could not be given back: none is taken.
    if (pthread_once(&room_key_once, make_room_key) != 0 || !room_key_made) return;
    void* mapping = take_room();
    if (mapping == nullptr) return;

    stack_t room{};
    room.ss_sp = room_start(mapping);
    room.ss_size = mapping_size() - page_size();
    stack_t previous{};
    if (sigaltstack(&room, &previous) != 0) {
        give_back_room(mapping);
        return;
    }
    // The thread had one already (a sanitizer's, or ours from an earlier
    // call): it keeps it.
    if (!(previous.ss_flags & SS_DISABLE)) {
        (void)sigaltstack(&previous, nullptr);
        give_back_room(mapping);
        return;
    }
    if (pthread_setspecific(room_key, mapping) != 0) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        if (sigaltstack(&off, nullptr) == 0) give_back_room(mapping);
    }
}

}  // namespace platform
