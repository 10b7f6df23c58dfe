/*
 * Turns 10000 ms into "10 s", 1500 ms into "1500 ms" and zero into "0 ms".
 */
#include "check/duration_text.hpp"

namespace check {

std::string duration_text(std::chrono::milliseconds duration) {
    const auto count = duration.count();
    if (count != 0 && count % 1000 == 0) return std::to_string(count / 1000) + " s";
    return std::to_string(count) + " ms";
}

}  // namespace check
