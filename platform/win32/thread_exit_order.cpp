// The order of the two thread-exit jobs of MinGW's runtime. thread_local
// objects live in per-thread blocks from malloc (emulated TLS), which a
// pthread key's destructor frees; the C++ runtime runs the destructors of
// thread_local objects from another key's destructor; and winpthreads runs
// key destructors in the order the keys were made. The emulated-TLS key is
// made on the first thread_local access and the C++ runtime's on the first
// registration of a thread_local destructor, which comes later, so every
// thread would free its objects' storage first and then run their
// destructors on freed memory.
//
// Registering one (empty) thread-exit destructor before any thread_local
// is touched makes the C++ runtime's key first, for every thread of the
// process: a test's own thread_local objects are then destroyed while their
// storage is still there. This sits in the objects linked into every
// executable with the thread-start hook, and runs before the ordinary
// static constructors, which may already touch a thread_local.
#include <cxxabi.h>

namespace {

void nothing_to_destroy(void*) {}

[[gnu::constructor(101)]] void make_thread_exit_destructors_run_first() {
    abi::__cxa_thread_atexit(nothing_to_destroy, nullptr, nullptr);
}

}  // namespace
