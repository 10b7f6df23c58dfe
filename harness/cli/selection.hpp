#pragma once
// Which registered tests a run or a listing takes, in which order, and the
// shuffle seed in force.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "harness/cli/test_options.hpp"
#include "harness/registration.hpp"

namespace harness {

// The entries that survive the filters, the skip values, the should-panic
// exclusion and the ignored selection, in table order; an entry's ignore
// flag may be cleared (--include-ignored, --ignored).
std::vector<RegisteredTest> select_tests(const TestOptions& options, std::span<const RegisteredTest> table);

// The seed of a run: --shuffle-seed / TEST_SHUFFLE_SEED when given, else the
// wall clock in nanoseconds (low 64 bits) when shuffling is asked for, else
// none. A clock set before 1970 stops the program on the main thread.
std::optional<std::uint64_t> effective_seed(const TestOptions& options);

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

// "test" or "benchmark".
std::string_view kind_word(const RegisteredTest& test);

// --list: writes the selected entries through the listing report of the
// chosen format, and the log file lines. The first output error is
// returned (the log file is created before anything is listed).
platform::Result<void> list_tests(const TestOptions& options, std::span<const RegisteredTest> table);

}  // namespace harness
