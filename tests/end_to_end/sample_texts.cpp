/*
 * Builds the expected output of the sample suite from small pieces, so that tables share one
 * wording. A failure report is put together first and then framed as the test's output block,
 * while the summary line stands apart. Callers pass first as true for just one report in a
 * process, since that one carries the backtrace note.
 */
#include "sample_texts.hpp"

namespace e2e::sample {

namespace {

// The suite's sources as the compiler saw them, for failure positions.
std::string source(std::string_view file) { return std::string(SAMPLE_SUITE_SOURCE_DIR) + "/" + std::string(file); }

// Adds one newline after the captured text. Text that ends in its own newline, such as "returning
// 2\n", therefore leaves a blank line after the block.
std::string block(std::string_view test, std::string_view captured) {
    return "---- " + std::string(test) + " stdout ----\n" + std::string(captured) + "\n";
}

}  // namespace

std::string failure_report(std::string_view test, std::string_view file_and_position, std::string_view message,
                           bool first) {
    // (TID) stands where the thread's number was before masking.
    return "\nthread '" + std::string(test) + "' (TID) panicked at " + std::string(file_and_position) + ":\n" +
           std::string(message) + "\n" + (first ? std::string(backtrace_note) : "");
}

std::string fail_assert_eq_block(bool first) {
    return block("fail_assert_eq",
                 "comparing the sum\n" +
                     failure_report("fail_assert_eq", source("sample_failing.cpp:13:23"),
                                    "assertion `left == right` failed: the sum is off\n  left: 2\n right: 3", first));
}

std::string fail_returns_status_block() { return block("fail_returns_status", "returning 2\n"); }

// The note comes after the whole report, so with first set it follows the backtrace line. Its last
// line has no newline because block adds it.
std::string panic_expected_text_differs_block(bool first) {
    return block("panic_expected_text_differs",
                 failure_report("panic_expected_text_differs", source("sample_should_panic.cpp:17:18"), "bang",
                                first) +
                     "note: panic did not contain expected string\n"
                     "      panic message: \"bang\"\n"
                     " expected substring: \"boom\"");
}

// The position is written out as a relative path, not built with source(), so it stays the same
// wherever the sources lie.
std::string panic_missing_block() {
    return block("panic_missing",
                 "note: test did not panic as expected at tests/suites/sample/sample_should_panic.cpp:21:14");
}

std::string slow_fails_block(bool first) {
    return block("slow_sleeps_50ms_then_fails",
                 failure_report("slow_sleeps_50ms_then_fails", source("sample_slow.cpp:30:18"),
                                "gave up after 50 ms", first));
}

std::string summary(bool ok, int passed, int failed, int ignored, int measured, int filtered_out) {
    // The counts are printed as given and ok picks just the word, so the caller must keep them
    // consistent.
    return "\ntest result: " + std::string(ok ? "ok" : "FAILED") + ". " + std::to_string(passed) + " passed; " +
           std::to_string(failed) + " failed; " + std::to_string(ignored) + " ignored; " +
           std::to_string(measured) + " measured; " + std::to_string(filtered_out) +
           " filtered out; finished in X.XXs\n\n";
}

}  // namespace e2e::sample
