// The crash watcher's room on Windows: a stack guarantee. When a thread
// overflows its stack, the system raises the overflow exception with only
// the guaranteed part left for the handlers that see it, the vectored
// handler of win32/crash_watch.cpp among them; the default (a page or two)
// is too little for it, and Wine then ends the thread on the spot.
#include <windows.h>

#include "platform/crash_stack.hpp"

namespace platform {

void make_room_for_crash_watcher() noexcept {
    // A larger guarantee already set stays; so does a stack too small to
    // give this much (the call fails and changes nothing).
    ULONG room = 64 * 1024;
    (void)SetThreadStackGuarantee(&room);
}

}  // namespace platform
