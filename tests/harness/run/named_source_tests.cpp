// A file whose tests' source path the build gives (HARNESS_SOURCE_PATH, set
// for this file alone in CMakeLists.txt), in another form than __FILE__'s.
#include "harness/registration.hpp"
#include "harness/failure.hpp"
HARNESS_TEST(named_by_the_build) { harness::raise_failure("raised in a named file"); }
