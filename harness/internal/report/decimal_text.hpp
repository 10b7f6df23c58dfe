#pragma once
// Decimal numbers of the machine-readable reports (seconds, nanoseconds).

#include <string>
#include <string_view>

namespace harness {

// The shortest text that reads back as the same double, in plain
// positional form: never an exponent, no fraction part for whole values
// (2 -> "2", 0.25 -> "0.25", 1e-7 -> "0.0000001").
std::string decimal_text(double value);

// Room for any such text: the longest is a tiny value's "0." with some
// 320 zeros before its digits.
struct DecimalRoom {
    char bytes[400];
};

// The same, written into room, with nothing allocated (for the watchers of
// a process's end, harness/internal/report/run_end.hpp).
std::string_view decimal_text(DecimalRoom& room, double value) noexcept;

}  // namespace harness
