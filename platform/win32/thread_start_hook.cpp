// The linker's --wrap=pthread_create (set by the harness_thread_start_hook
// target) sends every call of the static winpthreads' pthread_create here,
// std::thread's included; __real_pthread_create is the original.
#include <pthread.h>

#include "platform/thread_start_relay.hpp"

extern "C" int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                                     void* argument);

extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                                     void* argument) {
    return platform::detail::start_thread_with_hook(__real_pthread_create, thread, attributes, start, argument);
}
