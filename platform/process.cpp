// The parts of process handling that are the same on every platform.
#include "platform/process.hpp"

#include <thread>

namespace platform {

NativeHandle& NativeHandle::operator=(NativeHandle&& other) noexcept {
    if (this != &other) {
        close();
        raw_ = std::exchange(other.raw_, invalid);
    }
    return *this;
}

Result<std::string> PipeReader::read_to_end() {
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        auto got = read(buffer, sizeof buffer);
        if (!got) return Unexpected{got.error()};
        if (got.value() == 0) return bytes;
        bytes.append(buffer, got.value());
    }
}

Result<CapturedOutput> read_both_to_end(std::optional<PipeReader> out, std::optional<PipeReader> err) {
    // Standard error is drained on a second thread while this one drains
    // standard output, so a child that fills one pipe never blocks.
    std::optional<Result<std::string>> err_result;
    std::thread err_reader;
    if (err) {
        err_reader = std::thread([&] { err_result.emplace(err->read_to_end()); });
    }
    Result<std::string> out_result = out ? out->read_to_end() : Result<std::string>(std::string());
    if (err_reader.joinable()) err_reader.join();

    if (!out_result) return Unexpected{out_result.error()};
    CapturedOutput captured;
    captured.stdout_bytes = std::move(out_result).value();
    if (err_result) {
        if (!*err_result) return Unexpected{err_result->error()};
        captured.stderr_bytes = std::move(*err_result).value();
    }
    return captured;
}

}  // namespace platform
