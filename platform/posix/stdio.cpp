// Standard streams on POSIX: already byte streams; output goes through
// write(2) on descriptor 1.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/stdio.hpp"

namespace platform {

void use_binary_standard_streams() {}

void line_buffer_standard_output() {
    std::fflush(stdout);
    (void)std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

Result<void> write_standard_output(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Unexpected{last_os_error()};
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace platform
