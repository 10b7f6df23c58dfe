#pragma once
// A file opened for writing: created, or truncated when it exists, and
// closed when released.

#include <memory>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace platform {

class OutputFile {
public:
    // The path is UTF-8 in the platform's own form.
    static Result<OutputFile> create(const std::string& path);

    OutputFile(OutputFile&&) noexcept;
    OutputFile& operator=(OutputFile&&) noexcept;
    ~OutputFile();

    // Appends every byte and passes them on to the system before returning.
    Result<void> write(std::string_view bytes);

private:
    struct Stream;
    explicit OutputFile(std::unique_ptr<Stream> stream);
    std::unique_ptr<Stream> stream_;
};

}  // namespace platform
