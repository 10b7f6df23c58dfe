// The deprecated log file, over the platform's output file.
#include "harness/internal/report/log_file.hpp"

#include <utility>

#include "platform/output_file.hpp"

namespace harness {

// Defined here so that the header needs no platform include.
struct LogFile::Handle {
    platform::OutputFile file;
};

platform::Result<LogFile> LogFile::create(const std::string& path) {
    auto file = platform::OutputFile::create(path);
    if (!file) return platform::Unexpected{file.error()};
    return LogFile(std::make_unique<Handle>(Handle{std::move(file).value()}));
}

// The constructor and the defaulted members below stand after Handle's definition because
// unique_ptr can only delete a complete type.
LogFile::LogFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
LogFile::LogFile(LogFile&&) noexcept = default;
LogFile& LogFile::operator=(LogFile&&) noexcept = default;
LogFile::~LogFile() = default;

// Needs a live handle: a moved-from LogFile holds null and must not be written to.
OutputResult LogFile::write(std::string_view text) { return handle_->file.write(text); }

}  // namespace harness
