// Standard streams on Windows: the C runtime opens them in text mode.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/stdio.hpp"

namespace platform {

void use_binary_standard_streams() {
    std::fflush(stdout);
    std::fflush(stderr);
    // Fails only for a stream without a descriptor (no console, nothing
    // redirected), where there is nothing to translate either.
    (void)_setmode(_fileno(stdin), _O_BINARY);
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace platform
