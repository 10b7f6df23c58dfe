#pragma once
// Source file and line of a code address in the running executable, from
// the DWARF line table that MinGW's GCC writes into the image (read
// through libbacktrace).

#include <cstdint>
#include <string>

namespace platform::win32 {

struct SourceLine {
    // As the debugging information records it: relative when the module
    // was built with a file prefix map. Empty when unknown.
    std::string file;
    unsigned line = 0;
};

// The position of address in the executable at path, which the loader put
// at load_base. Only the executable is read (libbacktrace reads no other
// image), and only its own file: an executable without debugging
// information gives an empty position. Read on first use and kept;
// thread-safe.
SourceLine source_line_of(const std::string& path, std::uintptr_t load_base, std::uintptr_t address);

}  // namespace platform::win32
