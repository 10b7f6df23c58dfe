#pragma once
// The exactly-once check: one message, sent while both delivery paths of the
// tool are live, must come out exactly once over the two.

#include <chrono>
#include <string_view>

#include "check/tool_calls.hpp"
#include "harness/descriptor.hpp"

namespace check {

// The check's timing. The listener gets 500 ms to write its session file;
// send and hook-check are 50 ms apart so both paths are live for the race.
inline constexpr std::chrono::milliseconds session_pause{500};
inline constexpr std::chrono::milliseconds hook_pause{50};
// The wait for a first sighting of the token, and how often it looks.
inline constexpr std::chrono::milliseconds sighting_limit{2000};
inline constexpr std::chrono::milliseconds sighting_poll{100};
// The wait for the listener's exit once stop has returned, and how often
// it looks.
inline constexpr std::chrono::milliseconds exit_limit{12000};
inline constexpr std::chrono::milliseconds exit_poll{200};
// The listener's output to its end, once the listener has been ended.
inline constexpr std::chrono::milliseconds stream_end_limit{10000};

// The bounds on the waits that a misbehaving tool could otherwise make
// endless, far above what a correct tool needs even on a loaded machine.
// Tests that show a bound being reached pass smaller ones.
struct WaitLimits {
    // Each call, from the end of its input to its exit with both outputs at
    // their ends (tool_calls.hpp).
    std::chrono::milliseconds send = call_limit;
    std::chrono::milliseconds hook_check = call_limit;
    std::chrono::milliseconds stop = call_limit;
    // The listener's output to its end, once the listener has been ended: a
    // process it started may hold that output open.
    std::chrono::milliseconds stream_end = stream_end_limit;
};

// Raises a failure when any step goes wrong or the invariant is broken.
void stream_and_hook_check_deliver_exactly_once(const WaitLimits& limits = {});

// The check's registration record; the name's position comes from this
// build's source text.
extern const harness::TestDescriptor stream_hook_race_descriptor;

// How often token occurs in text, matches not overlapping.
std::size_t count_occurrences(std::string_view text, std::string_view token);

}  // namespace check
