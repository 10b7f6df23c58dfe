// errno as a platform::OsError: the portable kind and the system's message.
#include <cerrno>
#include <system_error>

#include "platform/error.hpp"

namespace platform {

namespace {

const char* kind_of(int code) {
    switch (code) {
    case ENOENT:
        return "NotFound";
    case EACCES:
    case EPERM:
        return "PermissionDenied";
    case EEXIST:
        return "AlreadyExists";
    case EPIPE:
        return "BrokenPipe";
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return "WouldBlock";
    case EINVAL:
        return "InvalidInput";
    case EILSEQ:
        return "InvalidData";
    case ETIMEDOUT:
        return "TimedOut";
    case EINTR:
        return "Interrupted";
    case ENOSYS:
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
        return "Unsupported";
    case ENOMEM:
        return "OutOfMemory";
    default:
        return "Other";
    }
}

}  // namespace

OsError last_os_error() { return os_error_from_code(errno); }

OsError os_error_from_code(int code) {
    // system_category's message is strerror's text without its thread-safety
    // trap.
    return OsError{code, kind_of(code), std::system_category().message(code)};
}

}  // namespace platform
