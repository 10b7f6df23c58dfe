#pragma once
// What registered_tests.cpp shares with the checks of the table.

namespace registered {

// How often the body of zeta_plain has run.
extern int plain_runs;

}  // namespace registered
