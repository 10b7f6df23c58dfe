// Helpers shared by the nelk tests.
#include "tests/nelk/wait_support.hpp"

#include <atomic>

#include "platform/this_process.hpp"

namespace nelk_test {

// Makes tokens and counts matches for the tests. The process-wide counter keeps tokens apart even
// when the clock reads the same twice.
std::string unique_token(std::string_view prefix) {
    static std::atomic<unsigned> counter{0};
    return std::string(prefix) + "_" + std::to_string(platform::current_process_id()) + "_" +
           platform::to_decimal(platform::wall_clock_nanos()) + "_" + std::to_string(counter++) + "_";
}

std::size_t count_of(std::string_view text, std::string_view needle) {
    std::size_t count = 0;
    // Continues behind the whole match, so "aa" counts once in "aaa". The needle must not be
    // empty, or the search would never advance.
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

}  // namespace nelk_test
