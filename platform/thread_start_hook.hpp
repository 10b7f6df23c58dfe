#pragma once
// A process-wide hook on thread starts: a value taken on the starting
// thread is handed to the new thread before any of the new thread's own
// code runs.
//
// It sees every thread started through pthread_create: std::thread,
// std::jthread, std::async and direct calls, from our code, a test's code
// and the libraries linked with it. On Linux the executable defines
// pthread_create itself, and calls from the shared C++ runtime reach that
// definition first; on Windows the linker sends every call to the static
// winpthreads' pthread_create (which MinGW's std::thread uses) through it.
// Threads started with CreateThread or _beginthreadex directly on Windows,
// platform::Thread among them, do not pass it: reaching those would take
// patching the import table.
//
// An executable gets the hook by linking the harness_thread_start_hook
// target (the harness does). Until a hook is installed, and whenever the
// hook has nothing to hand over, a thread start is the platform's own.

namespace platform {

struct ThreadStartHook {
    // On the starting thread, inside pthread_create: what the new thread is
    // to receive, or null for nothing.
    void* (*take)() noexcept;
    // On the new thread, before its start routine: what take returned; it
    // now owns it.
    void (*receive)(void* carried) noexcept;
    // On the starting thread when the start failed: releases what take
    // returned.
    void (*release)(void* carried) noexcept;
    // On the new thread when it ends, however it ends (platform/thread_end.hpp):
    // releases what receive set up. Threads that received nothing do not
    // call it.
    void (*leave)() noexcept;
};

// Installs the hook for the rest of the process, in place of any earlier
// one; a start already under way finishes with the hook it began with.
// The hook must live as long as the process.
void install_thread_start_hook(const ThreadStartHook& hook);

}  // namespace platform
