// The leftover guard on POSIX: a keeper process forked at the start, which
// holds one end of a socket pair whose other end only this process holds
// (close-on-exec, so no tool it starts shares it). Each registration is
// one message; a child's comes with a pidfd for it. When this process
// ends, by whatever means, the keeper reads the end of the stream and
// ends what is still registered.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/fs.hpp"
#include "platform/leftover_guard.hpp"
#include "platform/leftover_guard_backend.hpp"

namespace platform {

namespace {

// The first byte of each message; the rest is the child's id or the path.
constexpr char add_child = 'c';
constexpr char drop_child = 'C';
constexpr char add_directory = 'd';
constexpr char drop_directory = 'D';

// Longer messages are not sent (a path this long is not one we make).
constexpr std::size_t largest_message = 8192;

// This process's end of the socket pair; -1 without a guard.
std::atomic<int> keeper_socket{-1};

// How long the keeper waits for a killed child to be gone before it
// removes the directories the child may still be writing into.
constexpr int child_end_wait_ms = 2000;

void send_message(char kind, std::string_view payload, int passed_fd) noexcept {
    const int socket = keeper_socket.load();
    if (socket < 0 || payload.size() + 1 > largest_message) return;
    char bytes[largest_message];
    bytes[0] = kind;
    std::memcpy(bytes + 1, payload.data(), payload.size());
    iovec part{bytes, payload.size() + 1};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (passed_fd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &passed_fd, sizeof(int));
    }
    while (sendmsg(socket, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

std::string id_text(std::uint32_t id) { return std::to_string(id); }

// In the keeper: what this process has registered and not released.
struct Kept {
    std::map<std::string, int> children;  // id -> pidfd
    std::set<std::string> directories;
};

void take(Kept& kept, char kind, std::string payload, int passed_fd) {
    switch (kind) {
    case add_child:
        if (passed_fd < 0) return;
        if (auto [at, added] = kept.children.emplace(std::move(payload), passed_fd); !added) {
            ::close(at->second);
            at->second = passed_fd;
        }
        return;
    case drop_child:
        if (auto at = kept.children.find(payload); at != kept.children.end()) {
            ::close(at->second);
            kept.children.erase(at);
        }
        return;
    case add_directory:
        kept.directories.insert(std::move(payload));
        return;
    case drop_directory:
        kept.directories.erase(payload);
        return;
    default:
        if (passed_fd >= 0) ::close(passed_fd);
    }
}

// The children first: a listener still running may write into its home.
[[noreturn]] void end_what_is_kept(const Kept& kept) {
    for (const auto& [id, pidfd] : kept.children) (void)syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
    for (const auto& [id, pidfd] : kept.children) {
        // A pidfd reads as ready once its process has ended.
        pollfd ended{pidfd, POLLIN, 0};
        while (poll(&ended, 1, child_end_wait_ms) < 0 && errno == EINTR) {
        }
    }
    for (const std::string& directory : kept.directories) remove_tree(directory);
    _exit(0);
}

[[noreturn]] void keep(int socket) {
    // Signals sent to the whole process group (Ctrl-C at a terminal) are
    // for the process being guarded; the keeper ends when it ends.
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(number, SIG_IGN);
    // No stream of the guarded process stays open here: a reader of its
    // output must see the end when that process ends.
    const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (null_fd >= 0) ::dup2(null_fd, fd);
    }
    (void)prctl(PR_SET_NAME, "leftover-guard");
    Kept kept;
    char bytes[largest_message];
    for (;;) {
        iovec part{bytes, sizeof bytes};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR) continue;
        // The end of the stream: the guarded process has ended.
        if (got <= 0) break;
        int passed_fd = -1;
        if (cmsghdr* header = CMSG_FIRSTHDR(&message);
            header != nullptr && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
            std::memcpy(&passed_fd, CMSG_DATA(header), sizeof(int));
        }
        take(kept, bytes[0], std::string(bytes + 1, static_cast<std::size_t>(got - 1)), passed_fd);
    }
    end_what_is_kept(kept);
}

}  // namespace

Result<void> start_leftover_guard() {
    if (keeper_socket.load() >= 0) return {};
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return Unexpected{last_os_error()};
    const pid_t keeper = fork();
    if (keeper < 0) {
        OsError error = last_os_error();
        ::close(ends[0]);
        ::close(ends[1]);
        return Unexpected{error};
    }
    if (keeper == 0) {
        ::close(ends[0]);
        keep(ends[1]);
    }
    ::close(ends[1]);
    keeper_socket.store(ends[0]);
    return {};
}

namespace backend {

bool guard_started() noexcept { return keeper_socket.load() >= 0; }

void join_guard(const OsProcess& process) noexcept {
    if (keeper_socket.load() < 0) return;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(process.pid), 0));
    if (pidfd < 0) return;
    try {
        send_message(add_child, id_text(process.pid), pidfd);
    } catch (...) {
    }
    ::close(pidfd);
}

void release_child(std::uint32_t id) noexcept {
    try {
        send_message(drop_child, id_text(id), -1);
    } catch (...) {
    }
}

void guard_directory(std::string_view path) noexcept { send_message(add_directory, path, -1); }

void release_directory(std::string_view path) noexcept { send_message(drop_directory, path, -1); }

}  // namespace backend

}  // namespace platform
