/*
 * Locks stderr, then stdout, and returns with both still held.
 */
#include <stdio.h>

#include "platform/stream_lock.hpp"

namespace platform {

void hold_standard_stream_locks() {
    _lock_file(stderr);
    _lock_file(stdout);
}

}  // namespace platform
