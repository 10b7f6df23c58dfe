/*
 * Sorts outcomes for the run: Ok, Ignored and Bench are not failures.
 */
#include "harness/internal/model/outcome.hpp"

namespace harness {

bool TestOutcome::is_failure() const {
    return is<Failed>() || is<FailedWithMessage>() || is<TimedOut>();
}

}  // namespace harness
