#include "platform/error.hpp"

namespace platform {

std::string describe(const OsError& error) {
    return error.message + " (os error " + std::to_string(error.code) + ", kind " + error.kind + ")";
}

OsError make_error(std::string kind, std::string message) {
    return OsError{0, std::move(kind), std::move(message)};
}

OsError os_error_from_error_code(const std::error_code& ec) {
    // Codes of the system category are this platform's own; generic ones
    // are errno values, classified through the portable condition.
    if (ec.category() == std::system_category()) return os_error_from_code(ec.value());
    OsError error;
    error.code = ec.value();
    error.message = ec.message();
    if (ec == std::errc::no_such_file_or_directory) {
        error.kind = "NotFound";
    } else if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) {
        error.kind = "PermissionDenied";
    } else if (ec == std::errc::file_exists) {
        error.kind = "AlreadyExists";
    } else if (ec == std::errc::broken_pipe) {
        error.kind = "BrokenPipe";
    } else if (ec == std::errc::invalid_argument) {
        error.kind = "InvalidInput";
    } else if (ec == std::errc::not_enough_memory) {
        error.kind = "OutOfMemory";
    } else {
        error.kind = "Other";
    }
    return error;
}

}  // namespace platform
