// The stream reader's line collection, fed through a child's output (the
// probe echoes its input), read a buffer at a time and a byte at a time so
// that every line, CR LF pair and UTF-8 sequence is split across reads too.
#include <gtest/gtest.h>

#include <optional>

#include "check/stream_listener.hpp"
#include "echoing_child.hpp"
#include "platform/child.hpp"

namespace {

struct Collected {
    std::string text;
    std::optional<std::string> stopped_early;
};

Collected collect_through_child(const std::string& output, std::size_t read_size) {
    check_test::EchoingChild child(output);
    check::StreamCapture capture;
    check::collect_stream(child.take_output(), capture, read_size);
    return {capture.copy(), capture.stopped_early()};
}

struct Case {
    const char* label;
    std::string output;     // what the child writes
    std::string collected;  // what the capture holds afterwards
    // Why the capture says collection stopped before the stream's end.
    std::optional<std::string> stopped_early = std::nullopt;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class CheckStreamCollector : public ::testing::TestWithParam<Case> {};

TEST_P(CheckStreamCollector, KeepsWholeLinesUpToTheFirstInvalidOne) {
    const Case& c = GetParam();
    for (std::size_t read_size : {std::size_t{1}, check::stream_read_size}) {
        SCOPED_TRACE("read size " + std::to_string(read_size));
        const Collected collected = collect_through_child(c.output, read_size);
        EXPECT_EQ(collected.text, c.collected);
        EXPECT_EQ(collected.stopped_early, c.stopped_early);
    }
}

// A pipe that cannot be read at all: no handle, as after a failed start.
TEST(CheckStreamCollector, ReadErrorStopsCollectionAndSaysWhy) {
    check::StreamCapture capture;
    check::collect_stream(platform::PipeReader(platform::NativeHandle()), capture);
    EXPECT_EQ(capture.copy(), "");
    const std::optional<std::string> reason = capture.stopped_early();
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->starts_with("reading it failed: ")) << *reason;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, CheckStreamCollector,
    ::testing::Values(
        Case{"nothing", "", ""},
        Case{"empty_lines", "\n\n", "\n\n"},
        Case{"last_line_without_line_feed", "first\nlast", "first\nlast\n"},
        Case{"crlf_becomes_lf", "one\r\ntwo\r\n", "one\ntwo\n"},
        // Only the one CR right before the LF goes; others are text.
        Case{"lone_crs_stay", "a\rb\nc\r\r\nd\r", "a\rb\nc\r\nd\r\n"},
        Case{"multibyte_text", "h\xC3\xA9llo \xE2\x98\x83\n", "h\xC3\xA9llo \xE2\x98\x83\n"},
        Case{"invalid_line_stops_collection", "ok\n\xFF\nafter\n", "ok\n", "line 2 is not UTF-8"},
        Case{"invalid_first_line", "\xFF\nafter\n", "", "line 1 is not UTF-8"},
        Case{"invalid_last_line_is_dropped", "ok\nbad \xC3", "ok\n", "line 2 is not UTF-8"},
        Case{"long_line", std::string(20'000, 'x') + "\nnext\n", std::string(20'000, 'x') + "\nnext\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
