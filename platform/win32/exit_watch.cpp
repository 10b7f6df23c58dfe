// The linker's --wrap=exit (set by the harness_exit_watch target) sends
// every call of exit in the executable here, the C runtime's own after main
// returns included; __real_exit is the original.
#include "platform/exit_watch_relay.hpp"

extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status) {
    platform::detail::watch_exit("exit", status);
    __real_exit(status);
}
