// exit, _exit, _Exit and quick_exit defined in the executable. The dynamic
// linker looks in the executable first, so calls from a test's code and
// from shared libraries reach these; the real functions are the next
// definitions in the search order. (The C library's own calls, such as
// exit after main returns and exit's own _exit, do not come through here.)
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>

#include "platform/exit_watch_relay.hpp"

namespace {

using ExitFunction = void (*)(int);

struct Next {
    const char* name;
    std::atomic<ExitFunction> function{nullptr};
};

Next next_exit{"exit"};
Next next_immediate_exit{"_exit"};
Next next_c99_exit{"_Exit"};
Next next_quick_exit{"quick_exit"};

ExitFunction look_up(Next& next) {
    auto found = reinterpret_cast<ExitFunction>(dlsym(RTLD_NEXT, next.name));
    next.function.store(found);
    return found;
}

// Looked up while the executable starts: dlsym takes the dynamic linker's
// lock, which a signal handler or a child forked from a threaded process
// (the usual callers of _exit) must not wait for.
const bool looked_up = (look_up(next_exit), look_up(next_immediate_exit), look_up(next_c99_exit),
                        look_up(next_quick_exit), true);

[[noreturn]] void call_next(Next& next, int status) {
    ExitFunction function = next.function.load();
    // Only a call made before the executable has started looks it up here.
    if (function == nullptr) function = look_up(next);
    if (function != nullptr) function(status);
    // Only reached when the C library has no such function.
    __builtin_trap();
}

}  // namespace

// Declared as the C library declares them (its headers come first, above),
// so that every compiler takes these for the same functions: noreturn in
// the GNU form, which may follow a first declaration, and noexcept where
// the library's declaration has it (_exit's has none).
extern "C" __attribute__((noreturn)) void exit(int status) noexcept {
    platform::detail::watch_exit("exit", status);
    call_next(next_exit, status);
}

extern "C" __attribute__((noreturn)) void _exit(int status) {
    platform::detail::watch_exit("_exit", status);
    call_next(next_immediate_exit, status);
}

extern "C" __attribute__((noreturn)) void _Exit(int status) noexcept {
    platform::detail::watch_exit("_Exit", status);
    call_next(next_c99_exit, status);
}

extern "C" __attribute__((noreturn)) void quick_exit(int status) noexcept {
    platform::detail::watch_exit("quick_exit", status);
    call_next(next_quick_exit, status);
}
