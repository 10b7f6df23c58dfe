#pragma once
// The exactly-once check: one message, sent while both delivery paths of the
// tool are live, must come out exactly once over the two.

#include <string_view>

#include "harness/descriptor.hpp"

namespace check {

// Raises a failure when any step goes wrong or the invariant is broken.
void stream_and_hook_check_deliver_exactly_once();

// The check's registration record; the name's position comes from this
// build's source text.
extern const harness::TestDescriptor stream_hook_race_descriptor;

// How often token occurs in text, matches not overlapping.
std::size_t count_occurrences(std::string_view text, std::string_view token);

}  // namespace check
