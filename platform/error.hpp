#pragma once
// Errors of the operating system as plain values, and the small result type
// that every platform operation returns.

#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

// The portable kind of an error; its name is how diagnostics show it.
enum class ErrorKind {
    NotFound,
    PermissionDenied,
    AlreadyExists,
    BrokenPipe,
    WouldBlock,
    InvalidInput,
    InvalidData,
    TimedOut,
    Interrupted,
    Unsupported,
    OutOfMemory,
    UnexpectedEof,
    Other,
};

// "NotFound", "PermissionDenied", ...: the enumerator's own name.
std::string_view kind_name(ErrorKind kind);

// One failed system call: the raw code (errno on POSIX, GetLastError() on
// Windows), a portable kind, and the system's own message.
struct OsError {
    int code = 0;
    ErrorKind kind = ErrorKind::Other;
    std::string message;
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
OsError make_error(ErrorKind kind, std::string message);

// The error side of a Result, named at the return: `return Unexpected{e};`
// or `return unexpected(e);`. A bare error never converts on its own, so a
// Result<bool, std::string> cannot turn "some message" into success.
template <typename E>
struct Unexpected {
    E error;
};
template <typename E>
Unexpected(E) -> Unexpected<E>;

template <typename E>
Unexpected<std::decay_t<E>> unexpected(E&& error) {
    return {std::forward<E>(error)};
}

// Either a value or an error. Small on purpose: enough for the platform
// layer and its callers, nothing more.
template <typename T, typename E = OsError>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <typename G>
        requires std::is_convertible_v<G, E>
    Result(Unexpected<G> error) : state_(std::in_place_index<1>, E(std::move(error.error))) {}
    // Anything that would make an error is refused on the value side, even
    // where it would also convert to T (a text to bool).
    template <typename U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, T> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
                 std::is_convertible_v<U &&, E>)
    Result(U&&) = delete;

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
    template <typename G>
        requires std::is_convertible_v<G, E>
    Result(Unexpected<G> error) : error_(E(std::move(error.error))), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const E& error() const { return error_; }

private:
    E error_{};
    bool ok_ = true;
};

}  // namespace platform
