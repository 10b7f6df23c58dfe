/*
 * Builds OsError values and renders them as text. Errors made by the program get code 0, while a
 * std::error_code is sorted by its category: system codes go to the platform's own classifier,
 * others are matched here against portable conditions. describe joins message, code and kind name
 * into one line for diagnostics.
 */
#include "platform/error.hpp"

namespace platform {

std::string_view kind_name(ErrorKind kind) {
    // There is no default case, so a compiler can warn when a new enumerator lacks a name. Other,
    // or a value outside the enumeration, leaves the switch and gives "Other".
    switch (kind) {
        case ErrorKind::NotFound: return "NotFound";
        case ErrorKind::PermissionDenied: return "PermissionDenied";
        case ErrorKind::AlreadyExists: return "AlreadyExists";
        case ErrorKind::BrokenPipe: return "BrokenPipe";
        case ErrorKind::WouldBlock: return "WouldBlock";
        case ErrorKind::InvalidInput: return "InvalidInput";
        case ErrorKind::InvalidData: return "InvalidData";
        case ErrorKind::TimedOut: return "TimedOut";
        case ErrorKind::Interrupted: return "Interrupted";
        case ErrorKind::Unsupported: return "Unsupported";
        case ErrorKind::OutOfMemory: return "OutOfMemory";
        case ErrorKind::UnexpectedEof: return "UnexpectedEof";
        case ErrorKind::Other: break;
    }
    return "Other";
}

// For example, make_error(ErrorKind::InvalidInput, "bad name") is shown as "bad name (os error 0,
// kind InvalidInput)".
std::string describe(const OsError& error) {
    return error.message + " (os error " + std::to_string(error.code) + ", kind " + std::string(kind_name(error.kind)) +
           ")";
}

OsError make_error(ErrorKind kind, std::string message) { return OsError{0, kind, std::move(message)}; }

OsError os_error_from_error_code(const std::error_code& ec) {
    // Codes of the system category are this platform's own; generic ones
    // are errno values, classified through the portable condition.
    if (ec.category() == std::system_category()) return os_error_from_code(ec.value());
    OsError error;
    error.code = ec.value();
    error.message = ec.message();
    // Comparing with std::errc asks the code's category for equivalence instead of comparing raw
    // numbers, so a code from another category can match as well if that category maps it.
    if (ec == std::errc::no_such_file_or_directory) {
        error.kind = ErrorKind::NotFound;
    } else if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) {
        error.kind = ErrorKind::PermissionDenied;
    } else if (ec == std::errc::file_exists) {
        error.kind = ErrorKind::AlreadyExists;
    } else if (ec == std::errc::broken_pipe) {
        error.kind = ErrorKind::BrokenPipe;
    } else if (ec == std::errc::invalid_argument) {
        error.kind = ErrorKind::InvalidInput;
    } else if (ec == std::errc::not_enough_memory) {
        error.kind = ErrorKind::OutOfMemory;
    } else {
        error.kind = ErrorKind::Other;
    }
    return error;
}

}  // namespace platform
