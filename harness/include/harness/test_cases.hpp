#pragma once
// Tests from a table: one registered test per row, each with a name of its
// own made of the test's and the row's, so that filters, --exact, --list,
// CTest discovery and the reports see every row, and a failing row names
// itself.
//
//     #include "harness/test_cases.hpp"
//
//     struct Conversion {
//         std::string_view text;
//         int value;
//     };
//
//     const harness::TestCase<Conversion> conversions[] = {
//         {"hex", {"0x1f", 31}},
//         {"negative", {"-4", -4}},
//     };
//
//     HARNESS_TEST_CASES(parses, conversions, row) {
//         harness::assert_eq(parse(row.text), row.value);
//     }
//
// registers parses::hex and parses::negative, whose body is the block below
// the marker with `row` the row's value (a const reference). The table is
// an array of TestCase at namespace scope, defined before the marker; its
// values may be of any type, and are read when the row's test runs. Markers
// of harness/registration.hpp may follow `row` and hold for every row:
// HARNESS_TEST_CASES(parses, conversions, row, HARNESS_IGNORE).
//
// Row names are the table's to keep apart: two rows of the same name make
// two tests of the same name. The rows' tests are registered as the file's
// static objects are made, as HARNESS_TEST's are, and share the test's
// source position (the name after HARNESS_TEST_CASES).

#include <cstddef>
#include <source_location>
#include <string_view>
#include <type_traits>
#include <utility>

#include "harness/registration.hpp"

namespace harness {

template <typename T>
struct TestCase {
    std::string_view name;
    T value;
};

namespace detail {

template <typename Table>
struct CaseArray {
    static_assert(sizeof(Table) == 0, "HARNESS_TEST_CASES needs an array of harness::TestCase<T>");
};
template <typename T, std::size_t N>
struct CaseArray<TestCase<T>[N]> {
    using Value = T;
    static constexpr std::size_t count = N;
};

template <typename Table>
using CaseValue = typename CaseArray<std::remove_cvref_t<Table>>::Value;

// A table's rows as its registration sees them: how many, each one's name,
// and each one's test function.
struct CaseRows {
    std::size_t count;
    std::string_view (*name_of)(std::size_t row);
    const TestFunction* functions;
};

template <auto& cases, auto body,
          typename = std::make_index_sequence<CaseArray<std::remove_cvref_t<decltype(cases)>>::count>>
struct Cases;

template <auto& cases, auto body, std::size_t... I>
struct Cases<cases, body, std::index_sequence<I...>> {
    // A function per row: the harness runs only functions that take nothing.
    template <std::size_t Row>
    static void run() {
        body(cases[Row].value);
    }
    static std::string_view name_of(std::size_t row) { return cases[row].name; }
    static constexpr TestFunction functions[] = {TestFunction(&run<I>)...};
    static constexpr CaseRows rows{sizeof...(I), &name_of, functions};
};

// Registers each row as a test named "<test>::<row>", with the test's
// descriptor otherwise. Like a TestRegistration, it must have static
// storage duration; what it makes lives as long as the process.
class CaseTable {
public:
    CaseTable(const TestDescriptor& test, const CaseRows& rows) noexcept;
    CaseTable(const CaseTable&) = delete;
    CaseTable& operator=(const CaseTable&) = delete;
};

}  // namespace detail
}  // namespace harness

// HARNESS_TEST_CASES(name, cases, row, markers...) { body }: a test per row
// of the TestCase array cases, the body taking the row's value as row.
#define HARNESS_TEST_CASES(name, cases, row, ...)                                                          \
    static void name(const ::harness::detail::CaseValue<decltype(cases)>& row);                            \
    static constexpr ::harness::TestDescriptor harness_detail_case_descriptor_##name =                     \
        ::harness::detail::describe(#name, sizeof("HARNESS_TEST_CASES"), HARNESS_DETAIL_SOURCE_PATH,       \
                                    HARNESS_DETAIL_PACKAGE_ROOT, ::std::source_location::current(),        \
                                    {__VA_ARGS__});                                                        \
    static const ::harness::detail::CaseTable harness_detail_cases_##name{                                \
        harness_detail_case_descriptor_##name, ::harness::detail::Cases<cases, &name>::rows};              \
    static void name([[maybe_unused]] const ::harness::detail::CaseValue<decltype(cases)>& row)
