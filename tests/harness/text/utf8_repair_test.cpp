// UTF-8 repair before bytes are shown as text.
#include <gtest/gtest.h>

#include <string>

#include "harness/internal/text/utf8_repair.hpp"
#include "tests/support/text_cases.hpp"

namespace {

TEST(Utf8Repair, ReplacesEachInvalidSequenceAndKeepsValidText) {
    // U+FFFD, the replacement character, as its three UTF-8 bytes.
    const std::string r = "\xEF\xBF\xBD";
    // A cut-off but so far valid start, E2 98, gives one replacement. In ED A0 80 the second byte
    // may not follow ED, so each byte is invalid by itself and gives three.
    const test_support::TextCase cases[] = {
        {"empty", "", ""},
        {"valid text with every sequence length", "a\xC3\xA9\xE2\x98\x83\xF0\x9F\x98\x80", "a\xC3\xA9\xE2\x98\x83\xF0\x9F\x98\x80"},
        {"NUL and controls are valid", std::string("\0\x1b", 2), std::string("\0\x1b", 2)},
        {"stray byte", "a\xFF" "b", "a" + r + "b"},
        {"truncated sequence at the end", "ok\xE2\x98", "ok" + r},
        {"surrogate, one per byte", "\xED\xA0\x80", r + r + r},
    };
    test_support::expect_each_case(cases, harness::repair_utf8);
}

}  // namespace
