// Checks over text, tests from a table, and a test that fails on purpose:
// it is ignored, so the suite passes; run it with --ignored to see a
// failure report.
#include <string>
#include <string_view>
#include <vector>

#include "harness/assertions.hpp"
#include "harness/registration.hpp"
#include "harness/test_cases.hpp"

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

struct Trim {
    std::string_view input;
    std::string_view expected;
};

// Each row is a test of its own: trims_blanks::spaces, trims_blanks::tabs, ...
const harness::TestCase<Trim> trims[] = {
    {"spaces", {"  hook  ", "hook"}},
    {"tabs", {"\thook\t", "hook"}},
    {"nothing_to_trim", {"hook", "hook"}},
};

}  // namespace

HARNESS_TEST(joins_words) {
    harness::assert_eq(std::string("stream") + "line", "streamline");
}

HARNESS_TEST(finds_a_word) {
    const std::string text = "the hook fires";
    harness::assert_eq(text.find("hook"), std::string::size_type{4});
}

// Containers compare and print: a failure shows ["the", "hook", ...].
HARNESS_TEST(splits_into_words) {
    harness::assert_eq(split("the hook  fires"), std::vector<std::string>{"the", "hook", "fires"});
}

HARNESS_TEST_CASES(trims_blanks, trims, row) {
    harness::assert_eq(trim(row.input), row.expected, "trimming " + std::string(row.input));
}

HARNESS_TEST(shows_a_failure_report, HARNESS_IGNORE_WITH("fails on purpose; run with --ignored")) {
    harness::assert_eq(std::string("expected"), std::string("actual"), "the words differ");
}
