#pragma once
// The stack backtrace of a failure report, in its short and full forms.
//
// Layout, after the line "stack backtrace:":
//      0: <function name, or <unknown>>
//              at <source file>:<line of the call>
// one such pair per frame, numbered from 0 for the innermost frame shown.
// A frame whose module has no debugging information for it shows
// "at <module path>+0x<offset of the return address>" instead (or the bare
// address when even the module is unknown).
//
// The short form leaves out the frames of the failure machinery at the top
// (everything down to the innermost frame of a function that raises or
// reports failures, or of the C++ runtime's throw) and the frames of the
// harness at the bottom (from the frame of run_with_short_backtrace down),
// then also the frames at either edge whose names show they belong to the
// harness, the platform layer, the standard library or the system's thread
// and process start, and nameless frames at the bottom edge.

#include <cstdint>
#include <span>
#include <string>

#include "platform/backtrace.hpp"

namespace harness {

enum class BacktraceStyle { Off, Short, Full };

inline constexpr std::string_view short_backtrace_note =
    "note: Some details are omitted, run with `BACKTRACE=full` for a verbose backtrace.\n";

// Calls body(context). The short backtrace of a failure raised inside body
// starts at body: this frame and the ones below it are left out. The
// worker calls each test function through it; spawn_platform_thread calls
// each thread's body through it.
void run_with_short_backtrace(void (*body)(void*), void* context);

template <typename F>
void run_with_short_backtrace(F& callable) {
    run_with_short_backtrace([](void* context) { (*static_cast<F*>(context))(); }, &callable);
}

// "stack backtrace:\n" and the frames in the style's form (with the closing
// note for the short form). machinery lists the starts of the functions
// whose frames end the failure machinery.
std::string render_backtrace(BacktraceStyle style, std::span<const platform::StackFrame> frames,
                             std::span<const std::uintptr_t> machinery);

}  // namespace harness
