// SipHash-1-3 and the shuffled order, against values computed apart from
// this code (a reference SipHash-1-3 with the zero key, and the shuffle
// worked out on top of it).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/test_entries.hpp"
#include "harness/internal/select/selection.hpp"
#include "harness/internal/select/shuffle.hpp"

namespace loop_test {
namespace {

// Pins the hash and the seeded order to fixed values, so a change to either fails here instead of
// silently giving existing seeds a new order. Text is copied into std::byte storage for the hash;
// for the shuffle, names become entries, are reordered in place and are read back.
std::uint64_t hash_of(std::string_view text) {
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return harness::siphash13_zero_key(bytes);
}

TEST(SipHash13, MatchesReferenceValuesAcrossBlockBoundaries) {
    // SipHash takes its input in blocks of 8 bytes. The inputs are 1, 3, 8, 9 and 30 bytes long:
    // below one block, exactly one, one byte over, and three blocks with 6 bytes left.
    EXPECT_EQ(hash_of("a"), 0x407448d2b89b1813ULL);
    EXPECT_EQ(hash_of("abc"), 0xc03bc3a0042630f2ULL);
    EXPECT_EQ(hash_of("01234567"), 0xda3dcedf84ea6cc6ULL);
    EXPECT_EQ(hash_of("012345678"), 0xb79d8581f8552753ULL);
    EXPECT_EQ(hash_of("hello, world! 0123456789abcdef"), 0x221a0b39d2eb91e5ULL);
}

std::vector<std::string> shuffled(std::uint64_t seed, const std::vector<std::string_view>& names) {
    std::vector<harness::RegisteredTest> tests;
    for (std::string_view name : names) tests.push_back(entry(name, &does_nothing));
    // The callback supplies the name by which each entry is shuffled.
    harness::shuffle_by_name(seed, tests, [](const harness::RegisteredTest& test) { return test.descriptor.name; });
    std::vector<std::string> order;
    for (const harness::RegisteredTest& test : tests) order.emplace_back(test.descriptor.name);
    return order;
}

using Order = std::vector<std::string>;

TEST(Shuffle, GivesTheReferenceOrderForEachSeed) {
    const std::vector<std::string_view> five{"alpha", "beta", "gamma", "delta", "epsilon"};
    EXPECT_EQ(shuffled(0, five), (Order{"gamma", "beta", "alpha", "epsilon", "delta"}));
    EXPECT_EQ(shuffled(42, five), (Order{"alpha", "beta", "gamma", "epsilon", "delta"}));
    // The largest 64-bit seed, 2^64 - 1.
    EXPECT_EQ(shuffled(18446744073709551615ULL, five), (Order{"gamma", "epsilon", "beta", "delta", "alpha"}));
    EXPECT_EQ(shuffled(1, {"a", "b", "c"}), (Order{"b", "c", "a"}));
    EXPECT_EQ(shuffled(2, {"a", "b", "c"}), (Order{"b", "a", "c"}));
}

TEST(Shuffle, SameSeedSameOrderAndShortListsStay) {
    const std::vector<std::string_view> five{"alpha", "beta", "gamma", "delta", "epsilon"};
    EXPECT_EQ(shuffled(7, five), shuffled(7, five));
    // With one entry or none there is nothing to swap, and the shuffle must cope with both sizes.
    EXPECT_EQ(shuffled(7, {"only"}), Order{"only"});
    EXPECT_EQ(shuffled(7, {}), Order{});
}

}  // namespace
}  // namespace loop_test
