// Standard streams on POSIX: already byte streams; output goes through
// write(2) on descriptor 1.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/write_all.hpp"
#include "platform/stdio.hpp"

namespace platform {

void keep_closed_standard_streams_closed() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one, as those below it are
        // open. Read-only: a write to it fails with EBADF, as it did.
        const int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) close(held);
    }
}

void use_binary_standard_streams() {}

void line_buffer_standard_output() {
    std::fflush(stdout);
    (void)std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

Result<void> write_standard_output(std::string_view bytes) { return backend::write_all_to(STDOUT_FILENO, bytes); }

}  // namespace platform
