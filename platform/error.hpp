#pragma once
// Errors of the operating system as plain values, and the small result type
// that every platform operation returns.

#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace platform {

// One failed system call: the raw code (errno on POSIX, GetLastError() on
// Windows), a portable kind, and the system's own message.
struct OsError {
    int code = 0;
    // One of: NotFound, PermissionDenied, AlreadyExists, BrokenPipe,
    // WouldBlock, InvalidInput, InvalidData, TimedOut, Interrupted,
    // Unsupported, OutOfMemory, UnexpectedEof, Other.
    std::string kind = "Other";
    std::string message;

    bool is_would_block() const { return kind == "WouldBlock"; }
};

// Diagnostic rendering: "{message} (os error {code}, kind {kind})".
std::string describe(const OsError& error);

// The calling thread's last error (errno / GetLastError()).
OsError last_os_error();
// An error for a raw code of this platform (errno / Win32 error code).
OsError os_error_from_code(int code);
// An error from a std::error_code (std::filesystem and friends).
OsError os_error_from_error_code(const std::error_code& ec);
// An error that did not come from the system (kind given, code 0).
OsError make_error(std::string kind, std::string message);

// Either a value or an error. Small on purpose: enough for the platform
// layer and its callers, nothing more.
template <typename T, typename E = OsError>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const E& error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : error_(std::move(error)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const E& error() const { return error_; }

private:
    E error_{};
    bool ok_ = true;
};

}  // namespace platform
