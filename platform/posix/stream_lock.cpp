/*
 * Locks stderr, then stdout, for the calling thread, without unlocking them.
 */
#include <stdio.h>

#include "platform/stream_lock.hpp"

namespace platform {

void hold_standard_stream_locks() {
    flockfile(stderr);
    flockfile(stdout);
}

}  // namespace platform
