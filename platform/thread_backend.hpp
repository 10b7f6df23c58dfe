#pragma once
// What each backend (posix/thread.cpp, win32/thread.cpp) supplies to the
// portable thread code (thread.cpp). Not for use outside platform/.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/thread.hpp"

namespace platform {

struct Thread::State {
    // The system's handle of the thread: a pthread_t on POSIX, a HANDLE on
    // Windows.
    std::uintptr_t native = 0;
    bool joined = false;
    std::optional<std::string> name;
    std::function<void()> body;
    // Written by the thread before it ends; read after the join, which
    // orders the two.
    bool escaped_failure = false;
    // Thread::watch_end: the call, and the system's handle of the watch
    // (0 while there is none).
    std::function<void()> end_watch;
    std::uintptr_t end_watch_native = 0;
};

namespace backend {

// Starts a thread that calls run_started_thread(start_argument) and fills
// in state.native. On failure the thread never ran and the argument is
// still the caller's. The limit on threads (or on memory for their stacks)
// has kind WouldBlock.
Result<void> start_thread(Thread::State& state, std::size_t stack_reservation, void* start_argument);

// Gives the running thread its name where the system shows one.
void set_os_thread_name(const std::string& name);

// Lets a thread that nobody will join run on and release itself; ends
// the watch on its end first.
void detach_thread(Thread::State& state);

// Waits until the thread has ended and releases it; ends the watch on its
// end first.
Result<void> join_thread(Thread::State& state);

// As join_thread when the thread has ended already (true); false, with the
// thread left as it was, while it runs.
Result<bool> try_join_thread(Thread::State& state);

// Whether the calling thread is the one that ran static initialisation
// (the main thread), asked without a system call: every test's worker asks.
bool is_initial_thread();

// Watches for the thread's end and calls state.end_watch after it
// (Thread::watch_end); state.end_watch is set.
Result<void> watch_thread_end(Thread::State& state);

}  // namespace backend

// The body of every thread that Thread::start makes: names the thread,
// runs the body and notes an exception that escapes it.
void run_started_thread(void* start_argument);

}  // namespace platform
