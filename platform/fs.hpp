#pragma once
// Files and directories. Paths are UTF-8 texts in the platform's own form
// (backslashes on Windows).

#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace platform {

// A new directory with a unique, random name inside the system's temporary
// directory, readable and writable by the owner alone. Returns its
// absolute path.
Result<std::string> create_private_temp_dir(std::string_view prefix);

// Removes a directory tree and ignores every error. Links (symbolic links,
// junctions) inside the tree are removed, never followed.
void remove_tree(const std::string& path) noexcept;

Result<void> create_directories(const std::string& path);

// Writes the whole file, replacing one that exists.
Result<void> write_file(const std::string& path, std::string_view bytes);
// Writes a sibling temporary file and renames it over the path, so that a
// reader sees either the old content or the whole new one.
Result<void> write_file_atomic(const std::string& path, std::string_view bytes);
Result<std::string> read_file(const std::string& path);

// Renames, replacing the target. Fails with NotFound when the source is
// gone, so two racing renames of one file cannot both succeed.
Result<void> rename_path(const std::string& from, const std::string& to);
Result<void> remove_file(const std::string& path);

// Names (not paths) of the entries of a directory, sorted.
Result<std::vector<std::string>> list_directory(const std::string& path);

bool path_exists(const std::string& path);
bool is_directory(const std::string& path);

// Joins with the platform's separator.
std::string join_path(std::string_view base, std::string_view name);

}  // namespace platform
