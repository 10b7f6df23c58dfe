// UTF-8 validation and lossy decoding, one table for both.
#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.hpp"

namespace {

// A cut-off prefix that could still have begun a character becomes one U+FFFD: E2 82 before "x"
// gives one. A byte that cannot continue the sequence starts a new one, so E0 80 AF gives three,
// as 80 may not follow E0.
TEST(PlatformUtf8, LossyDecodeReplacesEachMaximalInvalidSequence) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Row {
        const char* what;
        // A std::string, so that the NUL row can pass its length of 3; a plain literal would end
        // at "a".
        std::string input;
        std::string decoded;
    };
    // Literals are split where a hex digit follows an escape: "\x80b" would read as one escape.
    const Row rows[] = {
        {"empty", "", ""},
        {"ascii", "plain text", "plain text"},
        {"two, three and four bytes", "\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80", "\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80"},
        {"NUL is valid", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"lone continuation", "a\x80" "b", "a" + r + "b"},
        {"byte never in UTF-8", "\xFF\xFE", r + r},
        {"truncated two bytes at end", "x\xC3", "x" + r},
        {"truncated three bytes", "\xE2\x82" "x", r + "x"},
        {"truncated four bytes", "\xF0\x9F\x98" "A", r + "A"},
        {"overlong slash", "\xC0\xAF", r + r},
        {"overlong three bytes", "\xE0\x80\xAF", r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"valid after invalid", "\xC3\x28\xC3\xA9", r + "(\xC3\xA9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(platform::decode_utf8_lossy(row.input), row.decoded);
        // Decoded output is itself valid, so only valid input can come back unchanged.
        EXPECT_EQ(platform::is_valid_utf8(row.input), row.input == row.decoded);
    }
}

}  // namespace
