#pragma once
// The arguments this process was started with, as UTF-8 texts.

#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8.hpp"

namespace platform {

// One argument. An argument that is not valid Unicode (bytes that are not
// UTF-8 on POSIX, an unpaired surrogate on Windows) cannot be carried as a
// text, so it keeps only a form to show in messages.
struct Argument {
    // UTF-8. When valid_unicode is false: the argument with each invalid
    // sequence replaced by U+FFFD, for messages only.
    std::string text;
    bool valid_unicode = true;
};

// An argument taken as bytes, as POSIX hands them over.
inline Argument argument_from_bytes(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return {std::string(bytes), true};
    return {decode_utf8_lossy(bytes), false};
}

// The full argument list, program name first, as the system handed it to
// the process (on Windows: the UTF-16 command line split by the system's
// rules; on POSIX: argv as it was before main ran, even when a library has
// since rearranged it).
std::vector<Argument> process_arguments();

}  // namespace platform
