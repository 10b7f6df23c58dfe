#include "platform/memory.hpp"

// Any C library header says which C library this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void return_large_blocks_to_system() {
#if defined(__GLIBC__)
    // Setting the threshold, even to its default, also turns off its
    // raising as blocks are freed.
    (void)mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace platform
