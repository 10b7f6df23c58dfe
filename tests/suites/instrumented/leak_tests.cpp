// A suite built with AddressSanitizer: one test leaks, one does not.
#include <cstdlib>

#include "harness/assertions.hpp"
#include "harness/registration.hpp"

namespace {

// The only pointer to the block, overwritten so that nothing reaches it.
void* volatile last_block = nullptr;

}  // namespace

HARNESS_TEST(leaks_400_bytes) {
    last_block = std::malloc(400);
    harness::assert_ne(last_block, nullptr);
    last_block = nullptr;
}

HARNESS_TEST(frees_what_it_takes) {
    last_block = std::malloc(400);
    std::free(last_block);
    last_block = nullptr;
}
