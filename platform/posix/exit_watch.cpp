// exit and quick_exit defined in the executable. The dynamic linker looks in
// the executable first, so calls from a test's code and from shared
// libraries reach these; the real functions are the next definitions in the
// search order. (The C library's own call of exit after main returns does
// not come through here.)
#include <dlfcn.h>

#include "platform/exit_watch_relay.hpp"

namespace {

using ExitFunction = void (*)(int);

ExitFunction next_function(const char* name) {
    return reinterpret_cast<ExitFunction>(dlsym(RTLD_NEXT, name));
}

[[noreturn]] void call_next(const char* name, int status) {
    if (ExitFunction next = next_function(name)) next(status);
    // Only reached when the C library has no such function.
    __builtin_trap();
}

}  // namespace

extern "C" [[noreturn]] void exit(int status) noexcept {
    platform::detail::watch_exit("exit", status);
    call_next("exit", status);
}

extern "C" [[noreturn]] void quick_exit(int status) noexcept {
    platform::detail::watch_exit("quick_exit", status);
    call_next("quick_exit", status);
}
