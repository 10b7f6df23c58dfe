// Tests from tables: each row a test of its own, named after the test and
// the row. The end-to-end tests expect the failure report of the failing
// row at the line and column of its check below.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/assertions.hpp"
#include "harness/test_cases.hpp"

namespace {

std::optional<int> parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    int base = 10;
    if (text.starts_with("0x")) {
        base = 16;
        text.remove_prefix(2);
    }
    int value = 0;
    for (char c : text) {
        const int digit = c >= 'a' ? c - 'a' + 10 : c - '0';
        value = value * base + digit;
    }
    return negative ? -value : value;
}

struct Conversion {
    std::string_view text;
    std::optional<int> value;
};

const harness::TestCase<Conversion> conversions[] = {
    {"decimal", {"42", 42}},
    {"hex", {"0x1f", 31}},
    {"negative", {"-4", -4}},
    // Fails: the parser knows no octal.
    {"octal", {"017", 15}},
    {"empty", {"", std::nullopt}},
};

// Rows of a type that is no literal type.
const harness::TestCase<std::vector<std::string>> word_lists[] = {
    {"two", {"stream", "line"}},
    {"none", {}},
};

}  // namespace

HARNESS_TEST_CASES(parses, conversions, row) {
    harness::assert_eq(parse(row.text), row.value, "parsing " + std::string(row.text));
}

HARNESS_TEST_CASES(joins, word_lists, words) {
    std::string joined;
    for (const std::string& word : words) joined += word;
    harness::assert_eq(joined.size(), words.empty() ? 0u : 10u);
}

HARNESS_TEST_CASES(later, word_lists, words, HARNESS_IGNORE_WITH("not yet")) {
    harness::assert_ne(words.size(), 2u);
}
