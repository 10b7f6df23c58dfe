// File operations that the standard library serves on both platforms.
#include "platform/fs.hpp"

#include <filesystem>
#include <fstream>
#include <algorithm>

#include "platform/clock.hpp"
#include "platform/this_process.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 texts; std::filesystem takes them as char8_t so that the
// Windows build does not read them in the ANSI code page.
fs::path to_fs_path(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

}  // namespace

// Success rests on ec alone, because the library call returns false when the directory was already
// there, which counts as success here.
Result<void> create_directories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(to_fs_path(path), ec);
    if (ec) return Unexpected{os_error_from_error_code(ec)};
    return {};
}

Result<void> write_file(const std::string& path, std::string_view bytes) {
    std::ofstream out(to_fs_path(path), std::ios::binary | std::ios::trunc);
    if (!out) return Unexpected{last_os_error()};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Small writes may sit in the stream's buffer, so a full disk can show up only at the flush.
    // Left to the destructor, that failure would be lost.
    out.flush();
    if (!out) return Unexpected{last_os_error()};
    return {};
}

Result<void> write_file_atomic(const std::string& path, std::string_view bytes) {
    // The temporary sits beside the target, since a rename cannot replace a file across file
    // systems. For a.txt in process 42 the name is a.txt.tmp-42- followed by the clock's
    // nanoseconds, which keeps two processes apart.
    std::string temporary = path + ".tmp-" + std::to_string(current_process_id()) + "-" + to_decimal(wall_clock_nanos());
    if (auto written = write_file(temporary, bytes); !written) {
        (void)remove_file(temporary);
        return Unexpected{written.error()};
    }
    if (auto renamed = rename_path(temporary, path); !renamed) {
        (void)remove_file(temporary);
        return Unexpected{renamed.error()};
    }
    return {};
}

Result<std::string> read_file(const std::string& path) {
    std::error_code ec;
    fs::path native = to_fs_path(path);
    // A directory at the path exists, so ec stays clear and the next lines report it as no such
    // file.
    if (!fs::is_regular_file(native, ec)) {
        if (ec) return Unexpected{os_error_from_error_code(ec)};
        return Unexpected{os_error_from_error_code(std::make_error_code(std::errc::no_such_file_or_directory))};
    }
    std::ifstream in(native, std::ios::binary);
    if (!in) return Unexpected{last_os_error()};
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Unexpected{last_os_error()};
    return bytes;
}

Result<void> remove_file(const std::string& path) {
    std::error_code ec;
    // False with ec clear means nothing was there, so removing the same file twice fails the
    // second time.
    if (!fs::remove(to_fs_path(path), ec)) {
        if (ec) return Unexpected{os_error_from_error_code(ec)};
        return Unexpected{os_error_from_error_code(std::make_error_code(std::errc::no_such_file_or_directory))};
    }
    return {};
}

Result<std::vector<std::string>> list_directory(const std::string& path) {
    std::error_code ec;
    std::vector<std::string> names;
    // A failed open or step sets ec and ends the loop; the names gathered so far are then dropped
    // for the error.
    for (fs::directory_iterator it(to_fs_path(path), ec), end; !ec && it != end; it.increment(ec)) {
        std::u8string name = it->path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    if (ec) return Unexpected{os_error_from_error_code(ec)};
    std::sort(names.begin(), names.end());
    return names;
}

// A path that cannot be examined counts as absent.
bool path_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(to_fs_path(path), ec);
}

bool is_directory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(to_fs_path(path), ec);
}

// An absolute name replaces the base: on POSIX, /a with /b gives /b, while a/ with b gives a/b.
std::string join_path(std::string_view base, std::string_view name) {
    std::u8string joined = (to_fs_path(base) / to_fs_path(name)).u8string();
    return std::string(joined.begin(), joined.end());
}

}  // namespace platform
