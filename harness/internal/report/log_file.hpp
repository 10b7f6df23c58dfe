#pragma once
// The deprecated log file: one line per result or per listed test. Created
// (or truncated) when the run or the listing starts, closed when released.

#include <memory>
#include <string>
#include <string_view>

#include "harness/internal/model/output_error.hpp"

namespace harness {

class LogFile {
public:
    // Creates the file at path, replacing any contents.
    static platform::Result<LogFile> create(const std::string& path);

    LogFile(LogFile&&) noexcept;
    LogFile& operator=(LogFile&&) noexcept;
    ~LogFile();

    // Writes the whole text at once.
    OutputResult write(std::string_view text);

private:
    struct Handle;
    explicit LogFile(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

}  // namespace harness
