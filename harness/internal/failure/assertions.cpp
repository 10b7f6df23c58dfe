/*
 * Composes the texts of failed assertions and hands them to raise_failure. Comparisons arrive with
 * both operands already rendered, so their message is plain concatenation. throws_failed works
 * from the exception being handled instead, and lets some exceptions travel on rather than replace
 * them with an assertion failure.
 */
#include "harness/assertions.hpp"

#include <cxxabi.h>

#include <exception>

#include "platform/type_name.hpp"

namespace harness {

std::string comparison_message(std::string_view comparison, std::string_view left, std::string_view right,
                               const std::string* own_message) {
    // For "left == right" with operands 3 and 4 and the own message "sizes", the first line is
    // "assertion `left == right` failed: sizes", followed by "  left: 3" and " right: 4". A null
    // own_message leaves out ": sizes".
    std::string text = "assertion `";
    text += comparison;
    text += "` failed";
    if (own_message != nullptr) {
        text += ": ";
        text += *own_message;
    }
    text += "\n  left: ";
    text += left;
    text += "\n right: ";
    text += right;
    return text;
}

std::string equality_message(std::string_view left, std::string_view right, const std::string* own_message) {
    return comparison_message("left == right", left, right, own_message);
}

namespace detail {

void comparison_failed(std::string_view comparison, const std::string& left, const std::string& right,
                       const std::string* message, std::source_location where) {
    raise_failure(comparison_message(comparison, left, right, message), where);
}

namespace {

// What the handler holds, as the failure shows it: its type, and the text
// of a std::exception.
std::string describe_thrown() {
    std::string text = platform::current_exception_type_name().value_or("<unknown type>");
    try {
        throw;
    } catch (const std::exception& error) {
        text += ": " + quoted(error.what());
    } catch (...) {
    }
    return text;
}

}  // namespace

void throws_failed(const std::type_info& expected, const std::string_view* contains, bool thrown,
                   const std::string* message, std::source_location where) {
    if (thrown) {
        try {
            // A bare throw needs an exception being handled, so thrown may be true only inside a
            // catch block; elsewhere this ends in std::terminate.
            throw;
        } catch (abi::__forced_unwind&) {
            throw;
        } catch (const TestFailure&) {
            // A failure raised inside the call keeps its own message, unless TestFailure is the
            // expected type.
            if (expected != typeid(TestFailure)) throw;
        } catch (...) {
        }
    }
    std::string text = "assertion `call throws " + platform::demangle(expected.name());
    if (contains != nullptr) text += " whose what() contains " + quoted(*contains);
    text += "` failed";
    if (message != nullptr) {
        text += ": ";
        text += *message;
    }
    text += "\n  thrown: ";
    text += thrown ? describe_thrown() : "nothing";
    raise_failure(std::move(text), where);
}

}  // namespace detail

}  // namespace harness
