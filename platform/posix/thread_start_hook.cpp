// pthread_create defined in the executable. The dynamic linker looks in the
// executable first, so the C++ runtime's std::thread and every shared
// library reach this definition; the next one in the search order is libc's,
// or a sanitizer's interceptor in front of it.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>

#include "platform/thread_start_relay.hpp"

namespace {

// dlsym gives the symbol's default version, the one that programs linked
// against this libc bind to.
platform::detail::PthreadCreate next_pthread_create() {
    static const auto next = reinterpret_cast<platform::detail::PthreadCreate>(dlsym(RTLD_NEXT, "pthread_create"));
    return next;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept {
    platform::detail::PthreadCreate next = next_pthread_create();
    if (next == nullptr) return ENOSYS;
    return platform::detail::start_thread_with_hook(next, thread, attributes, start, argument);
}
