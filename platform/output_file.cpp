// Output files through the standard library, which serves both platforms.
#include "platform/output_file.hpp"

#include <filesystem>
#include <fstream>

namespace platform {

struct OutputFile::Stream {
    std::ofstream out;
};

Result<OutputFile> OutputFile::create(const std::string& path) {
    auto stream = std::make_unique<Stream>();
    // As char8_t, so that Windows does not read the path in the ANSI code
    // page.
    stream->out.open(std::filesystem::path(std::u8string(path.begin(), path.end())),
                     std::ios::binary | std::ios::trunc);
    if (!stream->out) return Unexpected{last_os_error()};
    return OutputFile(std::move(stream));
}

OutputFile::OutputFile(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}
OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;
OutputFile::~OutputFile() = default;

Result<void> OutputFile::write(std::string_view bytes) {
    stream_->out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    stream_->out.flush();
    if (!stream_->out) return Unexpected{last_os_error()};
    return {};
}

}  // namespace platform
