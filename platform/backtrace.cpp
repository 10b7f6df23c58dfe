// A backtrace in two halves (backtrace.hpp): the walk on the calling
// thread, the description on a helper thread whose stack is known to be
// large enough.
#include "platform/backtrace.hpp"

#include <utility>

#include "platform/thread.hpp"

namespace platform {

[[gnu::noinline]] std::vector<StackFrame> capture_backtrace(std::size_t skip, std::size_t max_frames) {
    // This function's own frame is left out too.
    std::vector<std::uintptr_t> addresses = capture_return_addresses(skip + 1, max_frames);
    std::vector<StackFrame> frames;
    auto helper = Thread::start(std::string("backtrace"), describing_stack,
                                [&] { frames = describe_return_addresses(addresses); });
    if (helper && helper.value().join()) return frames;
    // No helper (the thread limit, no memory): the addresses alone, which
    // take no stack to tell.
    frames.clear();
    frames.reserve(addresses.size());
    for (std::uintptr_t address : addresses) {
        StackFrame frame;
        frame.address = address;
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace platform
