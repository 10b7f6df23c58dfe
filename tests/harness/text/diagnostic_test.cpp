// The diagnostic form of a value, as a failed check shows it: every kind of
// value in its own form, nested ones by the same rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "harness/diagnostic.hpp"

namespace {

// Has a stream operator and no other form, so its text must come from operator<< unchanged,
// without quotes.
struct Point {
    int x = 0;
    int y = 0;
    friend std::ostream& operator<<(std::ostream& out, const Point& p) { return out << '(' << p.x << ", " << p.y << ')'; }
};

// Compares but has no form of its own.
struct Opaque {
    // Two 4-byte fields leave no padding, so all 8 bytes shown have known values. The expected row
    // assumes little-endian order: 1 gives 01 00 00 00 and 0x0a0b0c0d gives 0D 0C 0B 0A.
    std::int32_t a = 0;
    std::int32_t b = 0;
};

// Larger than the 64 bytes that the byte form shows, and without an operator<<, so its dump has to
// be cut.
struct Large {
    unsigned char bytes[80] = {};
};

// A negative value on a signed underlying type: Blue has to come out as -7, not as a large
// unsigned number.
enum class Colour : short { Red = 2, Blue = -7 };
enum Plain { plain_first = 3 };

// A range with a form of its own: operator<< wins over the elements.
struct Word {
    // If the range rule won, these two would show as their numbers, [104, 105], so "word" proves
    // which rule was taken.
    std::vector<char> letters{'h', 'i'};
    auto begin() const { return letters.begin(); }
    auto end() const { return letters.end(); }
    friend std::ostream& operator<<(std::ostream& out, const Word&) { return out << "word"; }
};

TEST(Diagnostic, ShowsEachKindOfValueInItsOwnForm) {
    std::vector<int> forty;
    // Eight more than the 32 elements that are shown: the list ends at 31, followed by "... 8
    // more".
    for (int i = 0; i < 40; ++i) forty.push_back(i);
    // A typed variable, so that the row takes the path for const char* and not the one for nullptr
    // itself, which has its own row.
    const char* no_text = nullptr;
    struct Row {
        const char* what;
        std::string shown;
        std::string expected;
    };
    // Floating-point values show the fewest digits that read back in their own type: 0.1f gives
    // 0.1, where widening it to double first would give 0.10000000149011612. Elements inside
    // containers follow the same rules as values on their own, so texts stay quoted within
    // vectors, maps, pairs and optionals.
    const Row rows[] = {
        {"bool", harness::diagnostic(true), "true"},
        {"int", harness::diagnostic(-12), "-12"},
        {"char as its number", harness::diagnostic('a'), "97"},
        {"unsigned 64", harness::diagnostic(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
        {"double, shortest that reads back", harness::diagnostic(0.1 + 0.2), "0.30000000000000004"},
        {"double 0.3", harness::diagnostic(0.3), "0.3"},
        {"float, as a float", harness::diagnostic(0.1f), "0.1"},
        {"long double", harness::diagnostic(0.5L), "0.5"},
        {"large double", harness::diagnostic(1e100), "1e+100"},
        {"whole double", harness::diagnostic(123456789.0), "123456789"},
        {"negative zero", harness::diagnostic(-0.0), "-0"},
        {"infinity", harness::diagnostic(std::numeric_limits<double>::infinity()), "inf"},
        {"std::string quoted", harness::diagnostic(std::string("a\"b")), "\"a\\\"b\""},
        {"string literal quoted", harness::diagnostic("line\n"), "\"line\\n\""},
        {"null const char*", harness::diagnostic(no_text), "nullptr"},
        {"nullptr", harness::diagnostic(nullptr), "nullptr"},
        {"operator<<", harness::diagnostic(Point{1, 2}), "(1, 2)"},
        {"operator<< over the range", harness::diagnostic(Word{}), "word"},
        {"vector", harness::diagnostic(std::vector<int>{1, 2, 3}), "[1, 2, 3]"},
        {"empty vector", harness::diagnostic(std::vector<int>{}), "[]"},
        {"vector of texts", harness::diagnostic(std::vector<std::string>{"a", "b"}), "[\"a\", \"b\"]"},
        {"array", harness::diagnostic(std::array<double, 2>{0.5, 0.25}), "[0.5, 0.25]"},
        {"long range cut", harness::diagnostic(forty),
         "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, "
         "29, 30, 31, ... 8 more]"},
        {"map", harness::diagnostic(std::map<int, std::string>{{1, "one"}, {2, "two"}}), "[(1, \"one\"), (2, \"two\")]"},
        {"optional", harness::diagnostic(std::optional<int>{5}), "optional(5)"},
        {"empty optional", harness::diagnostic(std::optional<std::string>{}), "nullopt"},
        {"nullopt", harness::diagnostic(std::nullopt), "nullopt"},
        {"optional text", harness::diagnostic(std::optional<std::string>{"x"}), "optional(\"x\")"},
        {"pair", harness::diagnostic(std::pair<int, std::string>{1, "x"}), "(1, \"x\")"},
        {"tuple", harness::diagnostic(std::tuple<int, double, bool>{1, 0.5, false}), "(1, 0.5, false)"},
        {"empty tuple", harness::diagnostic(std::tuple<>{}), "()"},
        {"nested", harness::diagnostic(std::vector<std::optional<std::pair<int, int>>>{std::pair{1, 2}, std::nullopt}),
         "[optional((1, 2)), nullopt]"},
        {"scoped enumeration by value", harness::diagnostic(Colour::Blue), "-7"},
        {"plain enumeration by value", harness::diagnostic(plain_first), "3"},
        {"anything else by its bytes", harness::diagnostic(Opaque{1, 0x0a0b0c0d}),
         "8-byte object <01 00 00 00 0D 0C 0B 0A>"},
    };
    // The shown texts were all made while the table was built; this loop only compares them.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.shown, row.expected);
    }
}

TEST(Diagnostic, LargeObjectShowsItsFirst64Bytes) {
    Large large;
    // Each byte holds its own position, so the dump tells exactly which bytes were printed.
    for (unsigned i = 0; i < sizeof large.bytes; ++i) large.bytes[i] = static_cast<unsigned char>(i);
    const std::string shown = harness::diagnostic(large);
    // The prefix "80-byte object <" has 16 characters and four bytes with their spaces add 12,
    // which makes 28. The size named is the full one, not the part shown.
    EXPECT_EQ(shown.substr(0, 28), "80-byte object <00 01 02 03 ");
    // The last 11 characters: 3F is 63, the 64th byte, and the dots mark the 16 bytes left out.
    EXPECT_EQ(shown.substr(shown.size() - 11), " 3E 3F ...>");
}

}  // namespace
