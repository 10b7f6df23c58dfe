#pragma once
// A call made when the calling thread ends, however it ends: its start
// routine returning, pthread_exit, cancellation. What a thread owns is
// released there, since thread_local objects may not own it
// (platform/thread_local_value.hpp). The call runs before the thread's
// thread-local storage is released, so it may still use the thread's
// ThreadLocalValue variables, and before a join of the thread returns.
//
// How the thread ended shows in what is left of its stack: after a return
// or, on Linux, pthread_exit and cancellation (which unwind it), its frames
// are gone. With winpthreads (the Windows build) pthread_exit and
// cancellation unwind nothing: the call runs from inside pthread_exit, and
// the frames of the code that called it are still there, intact, never to
// be returned to; so are those of a thread ended by ExitThread.

namespace platform {

using ThreadEndCall = void (*)() noexcept;

// Sets the calling thread's end call, in place of one set before.
void call_at_thread_end(ThreadEndCall call);

// To be called first thing in every handler of a forced unwind
// (abi::__forced_unwind: pthread_exit or a cancellation on Linux), rethrow
// included. The unwinding skips the epilogues of the frames it leaves, so
// AddressSanitizer still marks their stack as out of bounds, and the
// handler's own calls, which reuse that stack, would trip over the marks
// (a rethrow first of all). Clears the marks below the calling frame, down
// to the end of the thread's stack. Does nothing in other builds.
void forget_unwound_frames() noexcept;

}  // namespace platform
