#pragma once
// The run's history, when CHECK_TRACE asks for it: what each step of the
// check did and saw, a line at a time as it happens, each with its time
// from the start of the test. It goes into the test's output (std::cout of
// the test's thread, which the harness captures), so that a failure's
// report holds it above the failure. Off, it writes nothing at all.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/env.hpp"

namespace check {

inline constexpr std::string_view history_variable = "CHECK_TRACE";

// As the harness reads its flag variables (TEST_NOCAPTURE): on when set to
// anything but "0", an empty value too; off when unset or "0", and when
// the value is not valid Unicode, which counts as unset.
bool history_wanted(const platform::EnvVar& variable);

class History {
public:
    // Off.
    History() = default;
    // On: lines go to out, with times from start (from now).
    History(std::ostream& out, platform::MonotonicClock::time_point start);
    explicit History(std::ostream& out) : History(out, platform::monotonic_now()) {}
    // On into std::cout when CHECK_TRACE asks for it, off otherwise.
    static History from_environment();

    bool on() const { return out_ != nullptr; }

    // A moment as the lines give it: seconds from the start, "0.503 s".
    std::string time_of(platform::MonotonicClock::time_point moment) const;

    // One line, stamped with the time now.
    void note(std::string_view text) const;
    // One line about a child, then what it wrote on its standard error,
    // each of its lines indented under it: the last output_tail_size bytes
    // of `bytes`, or `bytes` as the last of `total` bytes written (a tail
    // kept by OutputTail).
    void note_with_errors(std::string_view text, std::string_view bytes) const;
    void note_with_errors(std::string_view text, std::string_view bytes, std::size_t total) const;

private:
    std::ostream* out_ = nullptr;
    platform::MonotonicClock::time_point start_{};
};

}  // namespace check
