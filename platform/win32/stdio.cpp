// Standard streams on Windows: the C runtime opens them in text mode;
// output goes through WriteFile on the standard output handle.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/stdio.hpp"
#include "platform/win32/write_all.hpp"

namespace platform {

// A file opened later gets a handle of its own, never a missing standard
// one's.
void keep_closed_standard_streams_closed() {}

void use_binary_standard_streams() {
    std::fflush(stdout);
    std::fflush(stderr);
    // Fails only for a stream without a descriptor (no console, nothing
    // redirected), where there is nothing to translate either.
    (void)_setmode(_fileno(stdin), _O_BINARY);
    (void)_setmode(_fileno(stdout), _O_BINARY);
    (void)_setmode(_fileno(stderr), _O_BINARY);
}

void line_buffer_standard_output() {
    std::fflush(stdout);
    // Its _IOLBF means full buffering.
    (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
}

Result<void> write_standard_output(std::string_view bytes) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE) return Unexpected{last_os_error()};
    // A process started without standard output has a null handle.
    if (out == nullptr) return Unexpected{os_error_from_code(ERROR_INVALID_HANDLE)};
    return backend::write_all_to(out, bytes);
}

}  // namespace platform
