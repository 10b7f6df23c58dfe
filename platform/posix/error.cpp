// errno as a platform::OsError: the portable kind and the system's message.
#include <cerrno>
#include <system_error>

#include "platform/error.hpp"

namespace platform {

namespace {

// Several codes can share one kind, as EACCES and EPERM do; OsError keeps the raw code beside it
// to tell them apart.
ErrorKind kind_of(int code) {
    switch (code) {
    case ENOENT:
        return ErrorKind::NotFound;
    case EACCES:
    case EPERM:
        return ErrorKind::PermissionDenied;
    case EEXIST:
        return ErrorKind::AlreadyExists;
    case EPIPE:
        return ErrorKind::BrokenPipe;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Linux gives both names one value, and a repeated case label would not compile, so this one
    // exists only where they differ.
    case EWOULDBLOCK:
#endif
        return ErrorKind::WouldBlock;
    case EINVAL:
        return ErrorKind::InvalidInput;
    case EILSEQ:
        return ErrorKind::InvalidData;
    case ETIMEDOUT:
        return ErrorKind::TimedOut;
    case EINTR:
        return ErrorKind::Interrupted;
    case ENOSYS:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
        return ErrorKind::Unsupported;
    case ENOMEM:
        return ErrorKind::OutOfMemory;
    default:
        return ErrorKind::Other;
    }
}

}  // namespace

// Reads errno, which later library calls may overwrite, so it must come straight after the call
// that failed.
OsError last_os_error() { return os_error_from_code(errno); }

OsError os_error_from_code(int code) {
    // system_category's message is strerror's text without its thread-safety
    // trap.
    return OsError{code, kind_of(code), std::system_category().message(code)};
}

}  // namespace platform
