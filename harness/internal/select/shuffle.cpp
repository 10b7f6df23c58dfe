// The shuffled order of a run: a pure function of the seed and the names,
// so that a seed shown by one run gives the same order again.
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "harness/internal/select/shuffle.hpp"

namespace harness {

namespace {

struct SipState {
    std::uint64_t v0 = 0x736f6d6570736575ULL;
    std::uint64_t v1 = 0x646f72616e646f6dULL;
    std::uint64_t v2 = 0x6c7967656e657261ULL;
    std::uint64_t v3 = 0x7465646279746573ULL;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    // The word enters v3 before the round and v0 after it; swapping the two would change each
    // hash, and with it the order a known seed gives.
    void compress(std::uint64_t word) {
        v3 ^= word;
        round();
        v0 ^= word;
    }
};

// Built by shifts, so the result is the same on any host byte order: bytes 01 02 give 0x0201. The
// count must be at most 8; 0 gives 0.
std::uint64_t load_le64(const std::byte* bytes, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < count; ++k) word |= std::uint64_t(std::to_integer<unsigned char>(bytes[k])) << (8 * k);
    return word;
}

void append_le64(std::vector<std::byte>& out, std::uint64_t value) {
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::byte>(value >> (8 * k)));
}

// Depends on the names and their order. The 0xFF after each name, a byte that valid UTF-8 never
// contains, keeps "ab", "c" apart from "a", "bc".
std::uint64_t names_hash(std::span<const std::string_view> names) {
    std::vector<std::byte> bytes;
    append_le64(bytes, names.size());
    for (std::string_view name : names) {
        append_le64(bytes, 2);
        for (char c : name) bytes.push_back(static_cast<std::byte>(c));
        bytes.push_back(std::byte{0xFF});
        append_le64(bytes, 0);
    }
    return siphash13_zero_key(bytes);
}

}  // namespace

std::uint64_t siphash13_zero_key(std::span<const std::byte> bytes) {
    SipState state;
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) state.compress(load_le64(bytes.data() + at, 8));
    // The 0 to 7 bytes left over fill the low end and the length modulo 256 the top byte: for 11
    // bytes, 3 are left and the top byte is 11.
    const std::uint64_t last = load_le64(bytes.data() + whole, bytes.size() - whole) |
                               (std::uint64_t(bytes.size() & 0xFF) << 56);
    state.compress(last);
    state.v2 ^= 0xFF;
    for (int k = 0; k < 3; ++k) state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

// A Fisher-Yates shuffle over indices into names. Each step hashes the previous state with the
// names' hash, so adding or renaming a test can change the whole order for the same seed.
std::vector<std::size_t> shuffled_order(std::uint64_t seed, std::span<const std::string_view> names) {
    const std::size_t count = names.size();
    std::vector<std::size_t> order(count);
    for (std::size_t k = 0; k < count; ++k) order[k] = k;
    const std::uint64_t hash = names_hash(names);
    std::uint64_t state = seed;
    std::vector<std::byte> block;
    for (std::size_t i = 0; i < count; ++i) {
        block.clear();
        append_le64(block, state);
        append_le64(block, hash);
        state = siphash13_zero_key(block);
        // Picks from the places not yet settled, i to count - 1; the divisor is at least 1. With
        // count 5, i 3 and state 7, 7 % 2 is 1, so j is 4.
        const std::size_t j = i + static_cast<std::size_t>(state % (count - i));
        std::swap(order[i], order[j]);
    }
    return order;
}

}  // namespace harness
