#include "platform/memory.hpp"

namespace platform {

// The Windows heap takes large blocks from the system and gives them back
// on free as it is.
void return_large_blocks_to_system() {}

}  // namespace platform
