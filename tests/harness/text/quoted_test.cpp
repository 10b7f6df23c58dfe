// The quoted diagnostic form.
#include <gtest/gtest.h>

#include <string>

#include "harness/diagnostic.hpp"
#include "tests/support/text_cases.hpp"

namespace {

TEST(Quoted, EscapesWhatWouldHideOrBreakTheText) {
    const test_support::TextCase cases[] = {
        {"empty", "", R"("")"},
        {"plain and non-ASCII letters", "gr\xC3\xBC\xC3\x9F", "\"gr\xC3\xBC\xC3\x9F\""},
        {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
        {"line feed, carriage return, tab", "1\n2\r3\t", R"("1\n2\r3\t")"},
        {"NUL", std::string("a\0b", 3), R"("a\0b")"},
        {"other controls in braces", "\x1b[0m\x7f", R"("\u{1b}[0m\u{7f}")"},
        {"C1 control", "\xC2\x85", R"("\u{85}")"},
        {"invisible format characters", "a\xE2\x80\x8B" "b\xE2\x80\xAE\xEF\xBB\xBF", R"("a\u{200b}b\u{202e}\u{feff}")"},
        {"invalid UTF-8 shown as U+FFFD", "x\xFF", "\"x\xEF\xBF\xBD\""},
        {"slash unchanged", "a/b", R"("a/b")"},
    };
    test_support::expect_each_case(cases, harness::quoted);
}

}  // namespace
