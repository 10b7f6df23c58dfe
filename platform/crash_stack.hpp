#pragma once
// Room for the crash watcher (platform/end_watchers.hpp) on a thread whose
// stack has overflowed. The watcher runs on the crashing thread, and after
// an overflow that thread's own stack has no room left for it: the process
// would end without a word. On POSIX the room is an alternate signal stack,
// on which the crash signals are handled; on Windows a stack guarantee, the
// part of the thread's stack that the system holds back for the handlers
// of the overflow exception (taken from the thread's reservation).

namespace platform {

// Gives the calling thread that room for the rest of its life; every
// thread that runs code whose crash must be reported calls it first. A
// second call changes nothing, and on POSIX a thread that has an alternate
// signal stack already (a sanitizer's, say) keeps it. What this sets up
// is released when the thread ends. When the system refuses (no memory),
// nothing is said: an overflow on that thread then ends the process
// unreported, as it did before.
void make_room_for_crash_watcher() noexcept;

}  // namespace platform
