#include "harness/internal/failure/foreign_failure.hpp"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/type_name.hpp"

namespace harness {

FailurePayload payload_of_current_exception() {
    std::exception_ptr current = std::current_exception();
    if (!current) return FailurePayload::of_type("<no exception>");
    try {
        std::rethrow_exception(current);
    } catch (const TestFailure& failure) {
        return FailurePayload::of_text(failure.message());
    } catch (const std::exception& error) {
        return FailurePayload::of_text(error.what());
    } catch (const std::string& text) {
        return FailurePayload::of_text(text);
    } catch (std::string_view text) {
        return FailurePayload::of_text(std::string(text));
    } catch (const char* text) {
        // A thrown null pointer becomes an empty text, since a string must not be built from null.
        return FailurePayload::of_text(text != nullptr ? text : "");
    } catch (...) {
        return FailurePayload::of_type(platform::current_exception_type_name().value_or("<unknown type>"));
    }
}

bool current_exception_was_reported() {
    std::exception_ptr current = std::current_exception();
    if (!current) return false;
    try {
        std::rethrow_exception(current);
    } catch (const TestFailure&) {
        return true;
    } catch (...) {
        return false;
    }
}

FailurePayload settle_caught_exception(const SourcePosition& where) {
    FailurePayload payload = payload_of_current_exception();
    if (!current_exception_was_reported()) {
        report_failure(payload.text ? std::string_view(*payload.text) : non_text_payload_message, where);
    }
    return payload;
}

FailurePayload settle_caught_exception(const TestDescriptor& test) {
    // A descriptor's path need not end in a terminating zero (a table made
    // at run time may cut it from a longer text), so the report gets a copy
    // that does; the report is written before the copy goes.
    const std::string path(test.source_path);
    return settle_caught_exception(SourcePosition{path.c_str(), static_cast<std::uint32_t>(test.start_line),
                                                  static_cast<std::uint32_t>(test.start_col)});
}

}  // namespace harness
