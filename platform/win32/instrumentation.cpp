// Neither runtime is looked for on Windows: a weak reference that no
// definition meets is not dependable with MinGW-w64's linker.
#include "platform/instrumentation.hpp"

namespace platform {

void write_coverage_counts() noexcept {}

bool leak_check_finds_leaks() noexcept { return false; }

}  // namespace platform
