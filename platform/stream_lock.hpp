#pragma once
// The C runtime's locks of the standard output and standard error streams.

namespace platform {

// Takes the locks of stderr and stdout (in that order) for the calling
// thread and never gives them back, so that from now on no other thread
// can write through the C runtime's streams. The calling thread itself can
// still write and flush: the locks are recursive. For the last moments of a
// process that is about to end abnormally.
void hold_standard_stream_locks();

}  // namespace platform
