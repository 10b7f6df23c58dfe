/*
 * Asks the platform layer for the directory in the constructor; since a failed creation throws
 * there, the destructor runs only for a directory that was really made.
 */
#include "tests/support/temp_dir.hpp"

#include <stdexcept>

#include "platform/fs.hpp"

namespace test_support {

TempDir::TempDir(std::string_view prefix) {
    auto made = platform::create_private_temp_dir(prefix);
    if (!made) {
        throw std::runtime_error("cannot create a temporary directory: " + platform::describe(made.error()));
    }
    path_ = std::move(made).value();
}

TempDir::~TempDir() { platform::remove_tree(path_); }

std::string TempDir::join(std::string_view name) const { return platform::join_path(path_, name); }

}  // namespace test_support
