#include "harness/internal/failure/backtrace_text.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string_view>

namespace harness {

void run_with_short_backtrace(void (*body)(void*), void* context) {
    body(context);
    // Keeps the call above from becoming a jump, which would take this
    // frame off the stack and with it the mark.
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

namespace {

std::uintptr_t function_address(void (*function)(void (*)(void*), void*)) {
    return reinterpret_cast<std::uintptr_t>(function);
}

// Names of frames that never belong to the test's own code. Only frames
// at the edges of what is left are dropped by name, so a test function in
// one of these namespaces still shows.
bool is_infrastructure(std::string_view symbol) {
    static constexpr std::string_view prefixes[] = {
        "harness::", "platform::", "std::", "void std::", "__cxa", "__cxxabiv1", "__gxx_personality", "_Unwind",
        "__libc_start", "_start", "start_thread", "clone", "__clone", "main",
        "__tmainCRTStartup", "mainCRTStartup", "BaseThreadInitThunk", "RtlUserThreadStart",
        "_GCC_specific_handler", "__gcc_personality", "__sanitizer", "__asan", "__interceptor",
    };
    for (std::string_view prefix : prefixes) {
        if (symbol.starts_with(prefix)) {
            // "main" and "clone" only as whole names, not as prefixes of a
            // test's own function.
            if ((prefix == "main" || prefix == "clone") && symbol.size() > prefix.size() &&
                symbol[prefix.size()] != '(') {
                continue;
            }
            return true;
        }
    }
    return false;
}

// The C++ runtime's own way of throwing: in a failure that ends in
// std::terminate, the frames above these are the runtime searching for a
// handler, not the test.
bool is_throw_runtime(std::string_view symbol) {
    static constexpr std::string_view names[] = {
        "__cxa_throw", "__cxa_rethrow", "_Unwind_RaiseException", "_Unwind_Resume", "std::rethrow_exception",
        "std::terminate",
    };
    for (std::string_view name : names) {
        if (symbol.starts_with(name)) return true;
    }
    return false;
}

std::span<const platform::StackFrame> short_frames(std::span<const platform::StackFrame> frames,
                                                   std::span<const std::uintptr_t> machinery) {
    auto ends_machinery = [&](const platform::StackFrame& frame) {
        if (is_throw_runtime(frame.symbol)) return true;
        return frame.function_start != 0 &&
               std::find(machinery.begin(), machinery.end(), frame.function_start) != machinery.end();
    };
    const std::uintptr_t begin_mark = function_address(&run_with_short_backtrace);

    // Bottom: the mark and everything below it.
    std::size_t end = frames.size();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].function_start == begin_mark) {
            end = i;
            break;
        }
    }
    // Top: down to the innermost frame that ends the machinery.
    std::size_t begin = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (ends_machinery(frames[i])) begin = i + 1;
    }
    while (begin < end && is_infrastructure(frames[begin].symbol)) ++begin;
    // Below the test's code only the harness and the system's start remain;
    // frames without a name there are the system's.
    while (end > begin && (frames[end - 1].symbol.empty() || is_infrastructure(frames[end - 1].symbol))) --end;
    return frames.subspan(begin, end - begin);
}

void append_frame(std::string& text, std::size_t index, const platform::StackFrame& frame) {
    char number[32];
    std::snprintf(number, sizeof number, "%4zu: ", index);
    text += number;
    text += frame.symbol.empty() ? std::string_view("<unknown>") : std::string_view(frame.symbol);
    text += "\n             at ";
    char figure[40];
    if (!frame.file.empty()) {
        std::snprintf(figure, sizeof figure, ":%u", frame.line);
        text += frame.file;
        text += figure;
    } else if (frame.module.empty()) {
        std::snprintf(figure, sizeof figure, "0x%llx", static_cast<unsigned long long>(frame.address));
        text += figure;
    } else {
        std::snprintf(figure, sizeof figure, "+0x%llx", static_cast<unsigned long long>(frame.module_offset));
        text += frame.module;
        text += figure;
    }
    text += '\n';
}

}  // namespace

std::string render_backtrace(BacktraceStyle style, std::span<const platform::StackFrame> frames,
                             std::span<const std::uintptr_t> machinery) {
    std::string text = "stack backtrace:\n";
    std::span<const platform::StackFrame> shown = style == BacktraceStyle::Short ? short_frames(frames, machinery)
                                                                                  : frames;
    for (std::size_t i = 0; i < shown.size(); ++i) append_frame(text, i, shown[i]);
    if (style == BacktraceStyle::Short) text += short_backtrace_note;
    return text;
}

}  // namespace harness
