// The drain of a stream that nobody else reads: it reads the whole stream,
// however long, and keeps only its last bytes. Fed through a child's output
// (the probe echoes its input).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "check/output_tail.hpp"
#include "echoing_child.hpp"

namespace {

std::string drained_tail(const std::string& output, std::size_t capacity) {
    check::OutputTail tail(capacity);
    {
        check_test::EchoingChild child(output);
        check::drain_to_tail(child.take_output(), tail);
    }
    EXPECT_TRUE(tail.wait_finished(std::chrono::milliseconds(0)));
    return tail.copy();
}

// Numbered lines, so that a tail cut from the wrong place shows.
std::string numbered_lines(std::size_t bytes) {
    std::string text;
    for (std::size_t line = 0; text.size() < bytes; ++line) text += "line " + std::to_string(line) + "\n";
    text.resize(bytes);
    return text;
}

TEST(CheckOutputTail, KeepsTheLastBytesOfAStreamFarLongerThanAPipeHolds) {
    struct Case {
        std::size_t written;
        std::size_t capacity;
    };
    for (const Case& c : {Case{0, 4096}, Case{100, 4096}, Case{4096, 4096}, Case{1 << 20, check::output_tail_size},
                          Case{100'001, 7}}) {
        SCOPED_TRACE(std::to_string(c.written) + " bytes, " + std::to_string(c.capacity) + " kept");
        const std::string output = numbered_lines(c.written);
        const std::size_t kept = std::min(c.written, c.capacity);
        EXPECT_EQ(drained_tail(output, c.capacity), output.substr(output.size() - kept));
    }
}

}  // namespace
