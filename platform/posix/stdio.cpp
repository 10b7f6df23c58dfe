// Standard streams on POSIX: already byte streams; output goes through
// write(2) on descriptor 1.
#include <unistd.h>

#include <cstdio>

#include "platform/posix/write_all.hpp"
#include "platform/stdio.hpp"

namespace platform {

void use_binary_standard_streams() {}

void line_buffer_standard_output() {
    std::fflush(stdout);
    (void)std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

Result<void> write_standard_output(std::string_view bytes) { return backend::write_all_to(STDOUT_FILENO, bytes); }

}  // namespace platform
