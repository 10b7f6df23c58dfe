#pragma once
// The record that describes one registered test. Static data, fixed when
// the executable is built; selection, run and reports read it.

#include <cstddef>
#include <optional>
#include <string_view>

namespace harness {

enum class TestType { Unit, Integration, Documentation, Unknown };

struct ShouldPanic {
    enum class Kind { No, Yes, YesWithMessage };
    Kind kind = Kind::No;
    std::string_view expected;  // meaningful only for YesWithMessage

    bool expects_failure() const { return kind != Kind::No; }
};

struct TestDescriptor {
    std::string_view name;
    bool ignore = false;
    std::optional<std::string_view> ignore_message;
    std::string_view source_path;  // relative to the package root
    std::size_t start_line = 0;    // of the test function's name, from 1
    std::size_t start_col = 0;
    std::size_t end_line = 0;
    std::size_t end_col = 0;       // exclusive: start_col + name length
    ShouldPanic should_panic;
    bool compile_fail = false;
    bool no_run = false;
    TestType test_type = TestType::Unknown;
};

}  // namespace harness
