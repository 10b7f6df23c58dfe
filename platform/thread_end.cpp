// The end call sits in a pthread key, whose destructor the thread library
// runs at every thread end (also for threads it did not start). The key is
// made while the process starts, before any thread_local is touched: on the
// Windows build key destructors run in the order the keys were made, and
// the key that frees thread-local storage is made on first use. It is made
// just after the C++ runtime's key for the destructors of thread_local
// objects (win32/thread_exit_order.cpp, at the first priority), so that
// the end call comes after those destructors there too, as on Linux: a
// crash in one of them still finds what the thread belonged to.
#include "platform/thread_end.hpp"

#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>

#include <cstddef>
#endif

namespace platform {

namespace {

pthread_key_t end_call_key;
bool end_call_key_made = false;

void run_end_call(void* value) { reinterpret_cast<ThreadEndCall>(value)(); }

[[gnu::constructor(102)]] void make_end_call_key() {
    end_call_key_made = pthread_key_create(&end_call_key, run_end_call) == 0;
}

}  // namespace

void forget_unwound_frames() noexcept {
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds are Linux builds: glibc's call gives the stack.
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    void* lowest = nullptr;
    std::size_t size = 0;
    const int got = pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    // The stack grows down: what lies below this frame is unused now.
    char* below = static_cast<char*>(__builtin_frame_address(0));
    if (got == 0 && below > static_cast<char*>(lowest)) {
        __asan_unpoison_memory_region(lowest, static_cast<std::size_t>(below - static_cast<char*>(lowest)));
    }
#endif
}

void call_at_thread_end(ThreadEndCall call) {
    // Without the key (the system refused it at start) the call is not made.
    if (end_call_key_made) (void)pthread_setspecific(end_call_key, reinterpret_cast<void*>(call));
}

}  // namespace platform
