// Which outcomes count as failures: they stop a fail-fast run, count as
// failed and make the exit status 101.
#include <gtest/gtest.h>

#include "harness/internal/model/outcome.hpp"

namespace {

using harness::TestOutcome;

TEST(TestOutcome, FailedFailedWithMessageAndTimedOutAreFailures) {
    struct Case {
        const char* label;
        TestOutcome outcome;
        bool failure;
    };
    const Case cases[] = {
        {"Ok", TestOutcome::Ok{}, false},
        {"Failed", TestOutcome::Failed{}, true},
        {"FailedWithMessage", TestOutcome::FailedWithMessage{"why"}, true},
        {"Ignored", TestOutcome::Ignored{}, false},
        {"TimedOut", TestOutcome::TimedOut{}, true},
        {"Bench", TestOutcome::Bench{{1234.5, 10.0, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.outcome.is_failure(), c.failure);
    }
    EXPECT_TRUE(TestOutcome{}.is<TestOutcome::Ok>());
}

}  // namespace
