#include "harness/registry.hpp"

#include <algorithm>
#include <string>

#include "harness/failure.hpp"
#include "harness/test_cases.hpp"

namespace harness {

namespace {

// Head of the intrusive list of registrations, newest first. Constant
// initialised, so it is valid before any registration's constructor runs,
// whatever order the static objects of different files are built in.
constinit const TestRegistration* first_registration = nullptr;

}  // namespace

TestRegistration::TestRegistration(const RegisteredTest& test) noexcept : test_(test), next_(first_registration) {
    first_registration = this;
}

namespace detail {

namespace {

// One row's test: its name, its table entry and its registration, made
// once and never freed (the registry points into it for the rest of the
// process).
struct CaseTest {
    CaseTest(const TestDescriptor& test, std::string_view row, TestFunction function)
        : name(std::string(test.name) + "::" + std::string(row)),
          entry{test, function},
          registration((entry.descriptor.name = name, entry)) {}

    std::string name;
    RegisteredTest entry;
    TestRegistration registration;
};

}  // namespace

CaseTable::CaseTable(const TestDescriptor& test, const CaseRows& rows) noexcept {
    for (std::size_t row = 0; row < rows.count; ++row) new CaseTest(test, rows.name_of(row), rows.functions[row]);
}

}  // namespace detail

std::vector<const RegisteredTest*> static_test_table() {
    std::vector<const RegisteredTest*> table;
    for (const TestRegistration* at = first_registration; at != nullptr; at = at->next()) {
        table.push_back(&at->test());
    }
    // string_view compares as unsigned bytes: the order of UTF-8 code points.
    std::stable_sort(table.begin(), table.end(), [](const RegisteredTest* left, const RegisteredTest* right) {
        return left->descriptor.name < right->descriptor.name;
    });
    return table;
}

std::string termination_failure_text(int status) {
    return "the test returned a termination value with a non-zero status code (" + std::to_string(status) +
           ") which indicates a failure";
}

std::optional<std::string> run_test_function(const TestFunction& function) {
    switch (function.kind()) {
        case TestFunction::Kind::Benchmark:
            raise_failure("a benchmark function was called as a plain test function");
        case TestFunction::Kind::Dynamic:
            raise_failure("a test function made at run time was called as a plain test function");
        case TestFunction::Kind::Test:
            break;
    }
    const int status = function.call_test();
    if (status == 0) return std::nullopt;
    return termination_failure_text(status);
}

}  // namespace harness
