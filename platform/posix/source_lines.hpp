#pragma once
// Source file and line of a code address, from the DWARF line table of
// the module that holds it (read through elfutils' libdwfl).

#include <cstdint>
#include <string>

namespace platform::posix {

struct SourceLine {
    // As the debugging information records it: relative when the module
    // was built with a file prefix map. Empty when unknown.
    std::string file;
    unsigned line = 0;
};

// The position of address in the module at path, loaded with load_bias
// (the difference between its run-time and its file addresses). Only the
// module's own file is read, no separate debug file: a module without
// debugging information gives an empty position. Each module is read on
// first use and kept; thread-safe.
SourceLine source_line_of(const std::string& path, std::uintptr_t load_bias, std::uintptr_t address);

}  // namespace platform::posix
