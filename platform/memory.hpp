#pragma once
// How the process's heap treats large blocks.

namespace platform {

// Makes every large block (128 KiB and more) come straight from the system
// and go straight back to it when freed, for the rest of the process. A
// test run frees one large capture buffer after another, often on other
// threads than made them; glibc's malloc would otherwise raise its
// threshold for large blocks with each one freed and keep the next ones in
// its per-thread arenas, where freed memory stays with the process. (The
// Windows heap already hands large blocks back: nothing to do there.)
void return_large_blocks_to_system();

}  // namespace platform
