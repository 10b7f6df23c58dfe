/*
 * Replaces run-dependent figures by fixed words in a chain of regular expressions, each working on
 * the result of the one before.
 */
#include "masking.hpp"

#include <regex>

namespace e2e {

std::string mask_run_figures(const std::string& text) {
    static const std::regex suite_time("finished in [0-9]+\\.[0-9]{2}s");
    static const std::regex test_time(" <[0-9]+\\.[0-9]{3}s>");
    static const std::regex thread_id("(thread '[^'\\n]*') \\([0-9]+\\) panicked at");
    // Takes in the padding and any thousands separators, so neither the width nor the size of a
    // figure shows in the masked text.
    static const std::regex bench_figures("bench: +[0-9][0-9,.]* ns/iter \\(\\+/- [0-9][0-9,.]*\\)");
    static const std::regex throughput(" = [0-9]+ MB/s");
    std::string masked = std::regex_replace(text, suite_time, "finished in X.XXs");
    masked = std::regex_replace(masked, test_time, " <X.XXXs>");
    masked = std::regex_replace(masked, thread_id, "$1 (TID) panicked at");
    masked = std::regex_replace(masked, bench_figures, "bench: MEDIAN ns/iter (+/- SPREAD)");
    return std::regex_replace(masked, throughput, " = N MB/s");
}

}  // namespace e2e
