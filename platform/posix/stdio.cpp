// Standard streams on POSIX: already byte streams, nothing to change.
#include "platform/stdio.hpp"

namespace platform {

void use_binary_standard_streams() {}

}  // namespace platform
