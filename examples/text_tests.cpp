// Checks over text, and a test that fails on purpose: it is ignored, so
// the suite passes; run it with --ignored to see a failure report.
#include <string>

#include "harness/assertions.hpp"
#include "harness/registration.hpp"

HARNESS_TEST(joins_words) {
    harness::assert_eq(std::string("stream") + "line", "streamline");
}

HARNESS_TEST(finds_a_word) {
    const std::string text = "the hook fires";
    harness::assert_eq(text.find("hook"), std::string::size_type{4});
}

HARNESS_TEST(shows_a_failure_report, HARNESS_IGNORE_WITH("fails on purpose; run with --ignored")) {
    harness::assert_eq(std::string("expected"), std::string("actual"), "the words differ");
}
