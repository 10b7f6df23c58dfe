// Win32 error codes (GetLastError) as platform::OsError: the portable kind
// and the system's message in UTF-8.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/error.hpp"
#include "platform/win32/wide_text.hpp"

namespace platform {

namespace {

// Sorts a raw code into the portable kind by one switch; Winsock codes (WSA...) share the number
// space of GetLastError, so they need no separate table. A code not listed becomes Other, and the
// caller can still tell it apart by the raw code that os_error_from_code stores beside the kind.
ErrorKind kind_of(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_ENVVAR_NOT_FOUND:
        return ErrorKind::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
        return ErrorKind::PermissionDenied;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return ErrorKind::AlreadyExists;
    // ERROR_NO_DATA is what writing to a pipe whose reader has gone gives.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return ErrorKind::BrokenPipe;
    case WSAEWOULDBLOCK:
    // Running out of threads is grouped with "would block" because the condition can pass and a
    // later try may succeed.
    case ERROR_MAX_THRDS_REACHED:
        return ErrorKind::WouldBlock;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return ErrorKind::InvalidInput;
    case ERROR_INVALID_DATA:
    case ERROR_NO_UNICODE_TRANSLATION:
        return ErrorKind::InvalidData;
    case WAIT_TIMEOUT:
    case ERROR_TIMEOUT:
    case ERROR_SEM_TIMEOUT:
        return ErrorKind::TimedOut;
    case WSAEINTR:
        return ErrorKind::Interrupted;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
        return ErrorKind::Unsupported;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ErrorKind::OutOfMemory;
    case ERROR_HANDLE_EOF:
        return ErrorKind::UnexpectedEof;
    default:
        return ErrorKind::Other;
    }
}

std::string message_of(DWORD code) {
    wchar_t buffer[1024];
    // No insert arguments are passed, so placeholders such as %1 in a system text must be left as
    // they are. A text too long for the buffer makes the call return 0.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                  buffer, static_cast<DWORD>(sizeof buffer / sizeof buffer[0]), nullptr);
    // The system's texts end in CR LF, which would break a one-line report.
    while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' ')) {
        // Only length shrinks and no new terminator is written, so the text must be read by
        // length: "Not found. " plus CR LF goes from 13 to 10.
        --length;
    }
    // Reached when the lookup failed or when trimming left nothing, so the message is never empty
    // here.
    if (length == 0) {
        char fallback[64];
        std::snprintf(fallback, sizeof fallback, "unknown error 0x%08lX", static_cast<unsigned long>(code));
        return fallback;
    }
    return win32::to_utf8_lossy(std::wstring_view(buffer, length));
}

}  // namespace

// Call this straight after the failed call, since another system call in between may replace the
// last error.
OsError last_os_error() { return os_error_from_code(static_cast<int>(GetLastError())); }

OsError os_error_from_code(int code) {
    // The cast keeps the bits of a negative code: -2147024891 becomes 0x80070005.
    DWORD raw = static_cast<DWORD>(code);
    // Reading the message must not change the caller's last error.
    DWORD saved = GetLastError();
    OsError error{code, kind_of(raw), message_of(raw)};
    SetLastError(saved);
    return error;
}

}  // namespace platform
