// Standard streams through C stdio, which both platforms provide.
#include "tools/nelk/std_streams.hpp"

#include <cstdio>

namespace nelk {

std::string read_all_stdin() {
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, got);
        // A short count means end of input or a read error, and both end the loop. Input of
        // exactly 65536 bytes takes a second read, which returns 0.
        if (got < sizeof buffer) return bytes;
    }
}

bool write_stdout(std::string_view bytes) {
    std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    // fwrite may only fill the buffer, so a failure can first show in fflush.
    return std::fflush(stdout) == 0 && written == bytes.size();
}

void report(std::string_view text) {
    std::string line = "nelk: ";
    line.append(text);
    line += '\n';
    write_stderr(line);
}

void write_stderr(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

}  // namespace nelk
