#pragma once
// The part of a hooked thread start that both backends share: given the
// real pthread_create, start the thread with what the installed hook hands
// over (platform/thread_start_hook.hpp). Only the backends' pthread_create
// interposers call it.

#include <pthread.h>

namespace platform::detail {

using PthreadCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

int start_thread_with_hook(PthreadCreate real_create, pthread_t* thread, const pthread_attr_t* attributes,
                           void* (*start)(void*), void* argument);

}  // namespace platform::detail
