// Output from a thread the test starts. A thread started through
// harness::spawn_thread prints into the test's captured output, like the
// test itself.
#include <iostream>

#include "harness/registration.hpp"
#include "harness/assertions.hpp"
#include "harness/threads.hpp"

HARNESS_TEST(print_from_spawned_thread) {
    harness::Thread printer = harness::unwrap(
        harness::spawn_thread("helper", [] { std::cout << "hello from a helper thread\n"; }));
    harness::assert_eq(printer.join(), true, "the helper ended by an exception");
    std::cout << "helper joined\n";
}
