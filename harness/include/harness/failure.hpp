#pragma once
// Raising a failure inside a test. A failure carries its message and the
// source position of the check that raised it; it travels as a C++
// exception to whoever catches it (the harness's worker). Before it travels,
// the process-wide failure hook sees it at the raising point, so a report
// can be written before any clean-up runs.

#include <cstdint>
#include <exception>
#include <optional>
#include <source_location>
#include <string>

namespace harness {

struct SourcePosition {
    // As the build recorded it; raise_failure makes it relative to the
    // package root (harness/registration.hpp) of a file under one.
    const char* file = "";
    std::uint32_t line = 0;
    std::uint32_t column = 0;

    static SourcePosition from(const std::source_location& where) {
        return {where.file_name(), static_cast<std::uint32_t>(where.line()),
                static_cast<std::uint32_t>(where.column())};
    }
};

class TestFailure : public std::exception {
public:
    TestFailure(std::string message, SourcePosition where)
        : message_(std::move(message)), where_(where) {}

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const { return message_; }
    const SourcePosition& where() const { return where_; }

private:
    std::string message_;
    SourcePosition where_;
};

// What a failed test ended with, as the outcome rules see it: a text (the
// failure's message, or the message of a foreign exception), or a value of
// some other type, known only by its type's name.
struct FailurePayload {
    std::optional<std::string> text;
    std::string type_name;  // meaningful when text is absent

    static FailurePayload of_text(std::string message) { return {std::move(message), {}}; }
    static FailurePayload of_type(std::string name) { return {std::nullopt, std::move(name)}; }
};

// Called on the raising thread with the failure about to be thrown. Must not
// throw. Installed once for the whole process; null means no hook.
using FailureHook = void (*)(const TestFailure& failure);
void set_failure_hook(FailureHook hook);

// Calls the hook, then throws the failure.
[[noreturn]] void raise_failure(std::string message,
                                std::source_location where = std::source_location::current());

}  // namespace harness
