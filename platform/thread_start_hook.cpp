#include "platform/thread_start_hook.hpp"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/thread_end.hpp"
#include "platform/thread_start_relay.hpp"

namespace platform {

namespace {

std::atomic<const ThreadStartHook*> installed_hook{nullptr};

// What travels to the new thread in place of the caller's argument.
struct Departure {
    void* (*start)(void*);
    void* argument;
    const ThreadStartHook* hook;
    void* carried;
};

// The new thread's first frame. Not noexcept: cancellation and pthread_exit
// unwind through it, and the start routine's value is the thread's. Left
// out of AddressSanitizer's stack instrumentation: a cancellation unwinds
// past the epilogue that would clear this frame's redzones, and the
// thread's exit would then trip over them.
[[gnu::no_sanitize_address]] void* arrive(void* raw) {
    Departure departure = *static_cast<Departure*>(raw);
    std::free(raw);
    departure.hook->receive(departure.carried);
    // However the thread ends: winpthreads' pthread_exit runs neither the
    // frames' destructors nor cleanup handlers.
    call_at_thread_end(departure.hook->leave);
    return departure.start(departure.argument);
}

}  // namespace

void install_thread_start_hook(const ThreadStartHook& hook) { installed_hook.store(&hook); }

namespace detail {

int start_thread_with_hook(PthreadCreate real_create, pthread_t* thread, const pthread_attr_t* attributes,
                           void* (*start)(void*), void* argument) {
    const ThreadStartHook* hook = installed_hook.load();
    void* carried = hook != nullptr ? hook->take() : nullptr;
    if (carried == nullptr) return real_create(thread, attributes, start, argument);

    // malloc, not new: this runs inside pthread_create, whose callers
    // expect an error code back, never an exception.
    auto* departure = static_cast<Departure*>(std::malloc(sizeof(Departure)));
    if (departure == nullptr) {
        hook->release(carried);
        return EAGAIN;
    }
    *departure = Departure{start, argument, hook, carried};
    int rc = real_create(thread, attributes, arrive, departure);
    if (rc != 0) {
        std::free(departure);
        hook->release(carried);
    }
    return rc;
}

}  // namespace detail

}  // namespace platform
