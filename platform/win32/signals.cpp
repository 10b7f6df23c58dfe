// Signal dispositions on Windows: a write to a closed pipe already fails
// with an error there.
#include "platform/signals.hpp"

namespace platform {

void ignore_broken_pipe_signal() {}

}  // namespace platform
