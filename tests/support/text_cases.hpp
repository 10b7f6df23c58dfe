#pragma once
// A table of cases for a function from bytes to text (an escaping, a
// repair, a decoding): each case names what it shows, and gives the input
// and the text the function must make of it.

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace test_support {

struct TextCase {
    const char* what;
    std::string input;
    std::string expected;
};

// Expects convert to make each case's text of its input; then runs
// also_check on the case, for whatever else the table holds of it. Every
// failure names its case.
template <typename Convert, typename AlsoCheck>
void expect_each_case(std::span<const TextCase> cases, Convert convert, AlsoCheck also_check) {
    for (const TextCase& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(convert(each.input), each.expected);
        also_check(each);
    }
}

template <typename Convert>
void expect_each_case(std::span<const TextCase> cases, Convert convert) {
    expect_each_case(cases, convert, [](const TextCase&) {});
}

}  // namespace test_support
