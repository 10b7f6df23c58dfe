#pragma once
// Decimal numbers of the machine-readable reports (seconds, nanoseconds).

#include <string>

namespace harness {

// The shortest text that reads back as the same double, in plain
// positional form: never an exponent, no fraction part for whole values
// (2 -> "2", 0.25 -> "0.25", 1e-7 -> "0.0000001").
std::string decimal_text(double value);

}  // namespace harness
