// Tests that pass only when they fail: the should-panic markers.
#include "harness/registration.hpp"
#include "harness/assertions.hpp"

// Any failure will do.
HARNESS_TEST(panic_expected, HARNESS_SHOULD_PANIC) {
    harness::fail("any failure will do");
}

// The failure's message must contain the expected text.
HARNESS_TEST(panic_expected_text_matches, HARNESS_SHOULD_PANIC_WITH("boom")) {
    harness::fail("big boom");
}

// Fails: the message does not contain the expected text.
HARNESS_TEST(panic_expected_text_differs, HARNESS_SHOULD_PANIC_WITH("boom")) {
    harness::fail("bang");
}

// Fails: it returns normally.
HARNESS_TEST(panic_missing, HARNESS_SHOULD_PANIC) {
}
