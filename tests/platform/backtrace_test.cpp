// The platform's stack backtrace: frames in order, each with the function
// it lies in, its name and its module.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backtrace.hpp"

namespace platform_test {
namespace {

// Out of line, so each has a frame of its own; one has internal linkage,
// whose name only the module's own symbol table knows.
[[gnu::noinline]] std::vector<platform::StackFrame> innermost() {
    auto frames = platform::capture_backtrace();
    // Keeps the call above from becoming a jump.
    asm volatile("");
    return frames;
}

}  // namespace

[[gnu::noinline]] std::vector<platform::StackFrame> outer() {
    auto frames = innermost();
    asm volatile("");
    return frames;
}

namespace {

std::uintptr_t address_of(std::vector<platform::StackFrame> (*function)()) {
    return reinterpret_cast<std::uintptr_t>(function);
}

TEST(Backtrace, FramesStartAtTheCallerInOrderWithFunctionAndModule) {
    std::vector<platform::StackFrame> frames = outer();
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[0].function_start, address_of(&innermost));
    EXPECT_EQ(frames[1].function_start, address_of(&outer));
    EXPECT_EQ(frames[0].symbol, "platform_test::(anonymous namespace)::innermost()");
    EXPECT_EQ(frames[1].symbol, "platform_test::outer()");
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        const platform::StackFrame& frame = frames[i];
        EXPECT_GT(frame.address, frame.function_start);
        // The module is this test executable, at the same place for both.
        EXPECT_NE(frame.module.find("platform_report_tests"), std::string::npos) << frame.module;
        EXPECT_EQ(frame.address - frame.module_offset, frames[0].address - frames[0].module_offset);
    }
    EXPECT_EQ(frames[0].module, frames[1].module);
}

TEST(Backtrace, SkipDropsFramesFromTheTop) {
    std::vector<platform::StackFrame> all = platform::capture_backtrace();
    std::vector<platform::StackFrame> skipped = platform::capture_backtrace(1);
    ASSERT_GE(all.size(), 2u);
    ASSERT_EQ(skipped.size(), all.size() - 1);
    EXPECT_EQ(skipped[0].function_start, all[1].function_start);
    EXPECT_EQ(platform::capture_backtrace(0, 1).size(), 1u);
}

}  // namespace
}  // namespace platform_test
