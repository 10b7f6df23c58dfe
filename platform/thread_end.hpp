#pragma once
// A call made when the calling thread ends, however it ends: its start
// routine returning, pthread_exit, cancellation. What a thread owns is
// released there, since thread_local objects may not own it
// (platform/thread_local_value.hpp). The call runs before the thread's
// thread-local storage is released, so it may still use the thread's
// ThreadLocalValue variables, and before a join of the thread returns.

namespace platform {

using ThreadEndCall = void (*)() noexcept;

// Sets the calling thread's end call, in place of one set before.
void call_at_thread_end(ThreadEndCall call);

}  // namespace platform
