// The output sink: line buffering, colour in both terminal kinds, errors.
#include <gtest/gtest.h>

#include "report_driver.hpp"

namespace {

using namespace report_test;
using harness::Colour;

// The cases write to a ReportSink over an in-memory Output, whose pieces show how the text was cut
// and whose bytes show the whole. Text waits in the sink until a line break or a flush sends it
// on, and a console colour change also forces it out. Errors therefore surface at the call that
// passes text on, which may be later than the write that supplied it.
TEST(ReportSink, PassesOnEverythingUpToTheLastLineBreak) {
    auto out = std::make_shared<Output>();
    harness::ReportSink sink = memory_sink(out);
    ASSERT_TRUE(sink.write("running"));
    EXPECT_TRUE(out->pieces.empty());
    ASSERT_TRUE(sink.write(" 2\nline\nrest"));
    EXPECT_EQ(out->pieces, (std::vector<std::string>{"running 2\nline\n"}));
    ASSERT_TRUE(sink.flush());
    // Nothing is left after the first flush, so the second must not pass on an empty piece.
    ASSERT_TRUE(sink.flush());
    EXPECT_EQ(out->pieces, (std::vector<std::string>{"running 2\nline\n", "rest"}));
}

TEST(ReportSink, ColourOnlyWithATerminalAndWhenAskedFor) {
    struct Case {
        bool terminal;
        bool use_colour;
        std::string expected;
    };
    for (const Case& c : {Case{true, true, "<2>ok</>"}, Case{true, false, "ok"}, Case{false, true, "ok"}}) {
        auto out = std::make_shared<Output>();
        harness::ReportSink sink =
            memory_sink(out, c.terminal ? std::make_unique<MarkerTerminal>() : nullptr);
        ASSERT_TRUE(sink.write_coloured("ok", Colour::Green, c.use_colour));
        // "ok" has no line break and would otherwise still be waiting in the sink.
        ASSERT_TRUE(sink.flush());
        EXPECT_EQ(out->bytes, c.expected);
    }
}

// A console's colour call acts on what has reached it: the text before the
// word and the word itself must be passed on before each call.
TEST(ReportSink, ConsoleColourChangesComeAfterTheTextBeforeThem) {
    auto out = std::make_shared<Output>();
    harness::ReportSink sink = memory_sink(out, std::make_unique<ConsoleRecorder>(out));
    ASSERT_TRUE(sink.write("test a ... "));
    ASSERT_TRUE(sink.write_coloured("FAILED", Colour::Red, true));
    ASSERT_TRUE(sink.write("\n"));
    EXPECT_EQ(out->bytes, "test a ... [1]FAILED[/]\n");
}

TEST(ReportSink, WriteErrorComesBack) {
    auto out = std::make_shared<Output>();
    out->fail_with = platform::make_error(platform::ErrorKind::BrokenPipe, "gone");
    harness::ReportSink sink = memory_sink(out);
    // This text is only held back, so the broken output is not touched and the write succeeds; the
    // flush is the first to meet the error.
    EXPECT_TRUE(sink.write("no break yet"));
    auto flushed = sink.flush();
    ASSERT_FALSE(flushed);
    EXPECT_EQ(flushed.error().kind, platform::ErrorKind::BrokenPipe);
    auto written = sink.write("line\n");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "gone");
}

}  // namespace
