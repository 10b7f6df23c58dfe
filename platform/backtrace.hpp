#pragma once
// The calling thread's stack, as a list of frames with what the system can
// tell about each: the code address, the function it lies in with its name,
// and the module (executable or shared library).
//
// Names come from the module's own symbol table when its file has one
// (ELF on POSIX, COFF in a MinGW image on Windows), else from the symbols
// the system can tell (dynamic symbols, the debugging help library); a
// frame without a name still has its module and offset.
//
// Source lines come from the DWARF debugging information: on POSIX of
// every module that has it (read through libdw), on Windows of the
// executable alone (read through libbacktrace, which reads no other image;
// the system's DLLs carry no DWARF anyway).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct StackFrame {
    // The return address of the frame's call into the next frame inward
    // (the instruction after the call).
    std::uintptr_t address = 0;
    // Start of the function that holds address; 0 when unknown. Comparable
    // with the address of a function of this program.
    std::uintptr_t function_start = 0;
    // Demangled name of that function; empty when unknown.
    std::string symbol;
    // Path of the module that holds address, and address's offset from the
    // module's load address; empty and 0 when unknown.
    std::string module;
    std::uintptr_t module_offset = 0;
    // Source file and line of the call in the function that symbol names
    // (for a call in code inlined into it, the line that calls the inlined
    // code), as the module's debugging information records them; empty
    // and 0 when unknown.
    std::string file;
    unsigned line = 0;
};

// The frames of the calling thread, innermost first, starting with the
// caller of capture_backtrace. skip drops that many more frames from the
// top. At most max_frames frames are returned.
//
// Only the walk of the stack runs on the calling thread, which may have
// little stack left (a small thread, a failure deep in recursion): the
// frames are described on a helper thread with describing_stack of its
// own, since reading a module's symbols and debugging information for the
// first time takes far more stack than a small thread has: on Linux the
// first description in a process took 158 KiB (libdw loading the line
// tables), a later one 14 KiB and the walk 9 KiB
// (bench/backtrace_stack.sh). When no thread can be started, the frames
// have their addresses only.
std::vector<StackFrame> capture_backtrace(std::size_t skip = 0, std::size_t max_frames = 128);

// The two halves of capture_backtrace. The return addresses of the calling
// thread's frames, as above: a few hundred bytes of stack.
std::vector<std::uintptr_t> capture_return_addresses(std::size_t skip = 0, std::size_t max_frames = 128);
// What the system can tell about each address: to be called only where
// describing_stack is free.
std::vector<StackFrame> describe_return_addresses(std::span<const std::uintptr_t> addresses);

// The stack that describe_return_addresses is given: over ten times what it
// was measured to take.
inline constexpr std::size_t describing_stack = 2 * 1024 * 1024;

}  // namespace platform
