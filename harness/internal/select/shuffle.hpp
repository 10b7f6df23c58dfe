#pragma once
// The seeded shuffle of a run's tests: an order that depends only on the
// seed and the names.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace harness {

// The shuffle as an order: position k of the result says which of the
// given names comes k-th; a pure function of the seed and the names in
// their order.
std::vector<std::size_t> shuffled_order(std::uint64_t seed, std::span<const std::string_view> names);

// Reorders entries in place by that shuffle of their names; name_of gives
// an entry's name.
template <typename Entry, typename NameOf>
void shuffle_by_name(std::uint64_t seed, std::vector<Entry>& entries, NameOf name_of) {
    std::vector<std::string_view> names;
    names.reserve(entries.size());
    for (const Entry& entry : entries) names.push_back(name_of(entry));
    std::vector<Entry> shuffled;
    shuffled.reserve(entries.size());
    for (std::size_t from : shuffled_order(seed, names)) shuffled.push_back(std::move(entries[from]));
    entries = std::move(shuffled);
}

// SipHash-1-3 with the key (0, 0).
std::uint64_t siphash13_zero_key(std::span<const std::byte> bytes);

}  // namespace harness
