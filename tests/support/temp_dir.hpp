#pragma once
// A private temporary directory that lives as long as the object: removed,
// with everything in it, when the object goes, whether the test passed or
// failed.

#include <string>
#include <string_view>

namespace test_support {

class TempDir {
public:
    // Raises (std::runtime_error, which fails the test) when the directory
    // cannot be made.
    explicit TempDir(std::string_view prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // A path inside the directory.
    std::string join(std::string_view name) const;

private:
    std::string path_;
};

}  // namespace test_support
