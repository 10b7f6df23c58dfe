// A suite whose own files are built for coverage.
#include "harness/assertions.hpp"
#include "harness/registration.hpp"

HARNESS_TEST(counts_a_branch) {
    int taken = 0;
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 0) ++taken;
    }
    harness::assert_eq(taken, 2);
}
