#pragma once
// Small helpers shared by the nelk tests: bounded polling, unique tokens,
// counting occurrences.

#include <chrono>
#include <string>
#include <string_view>

#include "platform/clock.hpp"

namespace nelk_test {

// Polls every 5 ms until the predicate holds or the limit passes; returns
// the predicate's last answer. The limits are generous on purpose: they
// bound a hang, they do not measure speed.
template <typename Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    auto deadline = platform::monotonic_now() + limit;
    while (!predicate()) {
        if (platform::monotonic_now() >= deadline) return predicate();
        platform::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A token unique to this run, so that a message's text cannot turn up by
// accident. It ends in '_', so no token is the beginning of another.
std::string unique_token(std::string_view prefix);

// How often the needle occurs in the text, matches not overlapping.
std::size_t count_of(std::string_view text, std::string_view needle);

}  // namespace nelk_test
