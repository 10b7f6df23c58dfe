// Directory operations that need POSIX calls: private temporary
// directories, tree removal that never leaves the tree, rename(2).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "platform/env_backend.hpp"
#include "platform/fs.hpp"
#include "platform/native_handle.hpp"

namespace platform {

namespace {

std::string tmpdir_variable() {
    std::shared_lock reading(environment_lock());
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir != nullptr ? tmpdir : "";
}

std::string temp_root() {
    std::string root = tmpdir_variable();
    if (root.empty()) root = "/tmp";
    if (root.front() != '/') {
        // A relative TMPDIR still has to give an absolute path.
        std::vector<char> cwd(4096);
        while (getcwd(cwd.data(), cwd.size()) == nullptr) {
            if (errno != ERANGE) return "/tmp";
            cwd.resize(cwd.size() * 2);
        }
        root = std::string(cwd.data()) + "/" + root;
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

int fd_of(const NativeHandle& handle) { return static_cast<int>(handle.raw()); }

// The directory that path names (as the directory dir_fd holds it), never
// one a symbolic link points at.
NativeHandle open_directory_no_follow(int dir_fd, const char* path) {
    return NativeHandle(openat(dir_fd, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

void remove_entries(int dir_fd);

// Removes one entry of the directory dir_fd. A directory is entered through
// a descriptor opened with O_NOFOLLOW, so a symbolic link is unlinked
// itself and whatever it points at is left alone.
void remove_entry(int dir_fd, const char* name) {
    if (unlinkat(dir_fd, name, 0) == 0) return;
    NativeHandle sub = open_directory_no_follow(dir_fd, name);
    if (!sub.valid()) return;
    remove_entries(fd_of(sub));
    sub.close();
    unlinkat(dir_fd, name, AT_REMOVEDIR);
}

void remove_entries(int dir_fd) {
    // The listing gets a descriptor of its own, which closedir closes.
    NativeHandle list_fd(dup(dir_fd));
    if (!list_fd.valid()) return;
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd_of(list_fd)));
    if (!dir) return;
    (void)list_fd.release();
    // Names are collected first: removing while reading a directory may
    // skip entries.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    dir.reset();
    for (const std::string& name : names) remove_entry(dir_fd, name.c_str());
}

}  // namespace

Result<std::string> create_private_temp_dir(std::string_view prefix) {
    if (prefix.find('/') != std::string_view::npos || prefix.find('\0') != std::string_view::npos) {
        return Unexpected{make_error(ErrorKind::InvalidInput, "temporary directory prefix holds '/' or NUL")};
    }
    std::string path = temp_root() + "/" + std::string(prefix) + "XXXXXX";
    // mkdtemp creates the directory with mode 0700.
    if (mkdtemp(path.data()) == nullptr) return Unexpected{last_os_error()};
    return path;
}

void remove_tree(const std::string& path) noexcept {
    try {
        if (unlink(path.c_str()) == 0) return;
        NativeHandle dir = open_directory_no_follow(AT_FDCWD, path.c_str());
        if (!dir.valid()) return;
        remove_entries(fd_of(dir));
        dir.close();
        rmdir(path.c_str());
    } catch (...) {
        // Out of memory while listing names: what is left stays.
    }
}

Result<void> rename_path(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return Unexpected{last_os_error()};
    return {};
}

}  // namespace platform
