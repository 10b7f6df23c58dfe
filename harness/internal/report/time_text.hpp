#pragma once
// Durations as the reports write them, in seconds. Rounded to the nearest
// printable value; a time exactly half-way rounds up.

#include <chrono>
#include <string>

namespace harness {

// "0.012s": three decimals, for test execution times.
std::string seconds_three_decimals(std::chrono::nanoseconds time);

// "0.01s": two decimals, for the whole run.
std::string seconds_two_decimals(std::chrono::nanoseconds time);

}  // namespace harness
